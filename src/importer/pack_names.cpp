/*
 * Checks the names of pack entries and derives a character's folder name from them, using plain
 * functions that share no state. isSafeEntryName is the strict test and accepts only '/' as
 * separator, while isEnclosedName takes raw names with either separator and tracks how deep they
 * go. A folder found by imageFolders can go to baseNameOf, with the result of fallbackName as its
 * second argument. cleanBaseName then reduces a name to the permitted characters.
 */
#include "importer/pack_names.h"

#include "core/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace trundle {

namespace {

// Only `s` is lowered, so `suffix` must be given in lower case. The size test comes first because
// the subtraction would wrap on a shorter name.
bool iendsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && asciiLower(s.substr(s.size() - suffix.size())) == suffix;
}

// Empty parts are kept: "a//b" gives "a", "", "b", and an empty text gives one empty part. The
// parts are views into `s`, which must outlive them.
std::vector<std::string_view> split(std::string_view s, bool backslashToo) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        // Running one step past the last character lets the end of the text close the final part.
        if (i == s.size() || s[i] == '/' || (backslashToo && s[i] == '\\')) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool keeps(UChar32 c) {
    if (c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == '_') return true;
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    auto category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

std::string_view trimChar(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

}  // namespace

bool hasPackExtension(std::string_view name) {
    return iendsWith(name, ".png") || iendsWith(name, ".xml");
}
bool endsWithPngName(std::string_view name) {
    return iendsWith(name, ".png");
}

bool isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // With '\' refused here, splitting on '/' alone below sees every separator.
    if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    for (std::string_view part : split(name, false)) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return hasPackExtension(name);
}

bool isEnclosedName(std::string_view raw) {
    if (raw.find('\0') != std::string_view::npos) return false;
    if (!raw.empty() && (raw.front() == '/' || raw.front() == '\\')) return false;
    if (raw.size() >= 2 && raw[1] == ':') return false;  // a drive such as C:
    int depth = 0;
    for (std::string_view part : split(raw, true)) {
        if (part == "..") {
            // Tested at each step, not at the end: "a/../b" goes 1, 0, 1 and passes, while "../a"
            // would finish at 0 but drops to -1 first.
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return true;
}

std::vector<std::string> imageFolders(const std::vector<std::string>& names) {
    std::vector<std::string> folders;
    for (const std::string& name : names) {
        std::size_t slash = name.rfind('/');
        std::string_view last = slash == std::string::npos
                                    ? std::string_view(name)
                                    : std::string_view(name).substr(slash + 1);
        if (asciiLower(last) != "wimble1.png") continue;
        folders.push_back(slash == std::string::npos ? std::string() : name.substr(0, slash));
    }
    std::sort(folders.begin(), folders.end());  // char_traits<char> compares bytes as unsigned
    // std::unique removes only neighbouring duplicates, so the sort must come first.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

std::string baseNameOf(std::string_view imageFolder, const std::string& fallback) {
    auto parts = split(imageFolder, false);
    // Walks from the innermost folder outwards: "Cat/img" gives "Cat", and "img" alone gives the
    // fallback.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!it->empty() && asciiLower(*it) != "img") return std::string(*it);
    }
    return fallback;
}

std::string cleanBaseName(std::string_view name) {
    std::string valid = toValidUtf8(name);
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(valid.data());
    auto length = static_cast<std::int32_t>(valid.size());
    for (std::int32_t i = 0; i < length;) {
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // Kept characters are copied as their original bytes; a rejected one becomes a single '_'
        // however many bytes it took.
        if (c >= 0 && keeps(c))
            out.append(valid, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        else
            out.push_back('_');
    }
    // The second pass over spaces removes those that the dots were hiding: " . a . " becomes "a".
    std::string_view s = trimChar(trimChar(trimChar(out, ' '), '.'), ' ');
    return s.empty() ? std::string("personaje") : std::string(s);
}

std::string fallbackName(std::string_view path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    std::size_t sep = path.find_last_of("/\\");
    std::string_view last = sep == std::string_view::npos ? path : path.substr(sep + 1);
    if (last == "." || last == ".." || last == "/" || last == "\\") return "personaje";
    std::size_t dot = last.rfind('.');
    // A leading dot does not start an extension, so ".cat" stays whole, and "cat.tar.gz" gives
    // "cat.tar".
    std::string_view stem = dot == std::string_view::npos || dot == 0 ? last : last.substr(0, dot);
    if (stem.empty() || !isValidUtf8(stem)) return "personaje";
    return std::string(stem);
}

}  // namespace trundle
