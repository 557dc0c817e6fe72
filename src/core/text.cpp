/*
 * Handles UTF-8 text byte by byte through one strict decoder, which the validity, length, prefix
 * and trimming functions share. Each of them walks the string by the length that decode returns
 * and decides for itself what a 0, an invalid sequence, means: refuse, replace, count as one unit
 * or stop. No function keeps state or changes its input.
 */
#include "core/text.h"

#include <cstdint>

namespace trundle {

namespace {

// Decodes one code point at s[i]; returns its byte length, or 0 for an invalid sequence.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte gives the length and the top bits. C0 and C1 are left out because they could
    // only start overlong forms. Example: E2 82 AC starts with 2, becomes 0x82 after the second
    // byte and 0x20AC after the third.
    std::size_t len;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; without this check the loop would read
    // past the view.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Well-formed bytes can still be wrong: E0 80 80 decodes to 0 in three bytes (overlong), and
    // surrogates have no place in UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

bool isSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = decode(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string toValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = decode(s, i, cp);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a character cut after E2 82 gives two replacement
            // characters.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = decode(s, i, cp);
        // A bad byte counts as the single unit its replacement by toValidUtf8 would have.
        if (n == 0) n = 1, cp = 0xFFFD;
        units += cp >= 0x10000 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string utf16Prefix(std::string_view s, std::size_t limit) {
    std::size_t units = 0;
    char32_t cp;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = decode(s, i, cp);
        if (n == 0) n = 1, cp = 0xFFFD;
        std::size_t u = cp >= 0x10000 ? 2 : 1;
        // With a limit of 3 and two emoji of two units each, the second would make 4, so only the
        // first is kept.
        if (units + u > limit) break;
        units += u;
        i += n;
    }
    return std::string(s.substr(0, i));
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string trimSpace(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    char32_t cp;
    while (begin < end) {
        std::size_t n = decode(s, begin, cp);
        if (n == 0 || !isSpace(cp)) break;
        begin += n;
    }
    // Walk back over whole code points from the end.
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        std::size_t n = decode(s, start, cp);
        // The length must reach exactly to `end`: for a space followed by a stray 0x80, the step
        // back lands on the space, but its length 1 falls short, so nothing is trimmed.
        if (n == 0 || start + n != end || !isSpace(cp)) break;
        end = start;
    }
    return std::string(s.substr(begin, end - begin));
}

}  // namespace trundle
