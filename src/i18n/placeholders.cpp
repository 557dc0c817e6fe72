/*
 * Fills {name} placeholders in a text with values from a JSON object. fillPlaceholders copies the
 * text from left to right, recognises names with isNameChar and turns each value found into text
 * with placeholderValue. Malformed braces and unknown names are copied through, so no input makes
 * the pass stop early or drop characters.
 */
#include "i18n/placeholders.h"

namespace trundle {

namespace {

// The ranges are spelled out so that the result does not depend on the locale. The bytes of
// accented letters in UTF-8 fall outside them, so "{año}" is not a placeholder.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string placeholderValue(const Json& value) {
    // Taken out as a plain string, because the JSON form would add quotes and escapes around it.
    if (value.is_string()) return value.get<std::string>();
    // 64-bit integers keep every digit; a double could round them.
    if (value.is_number_integer()) return value.dump();
    // Integers have already returned above, so only floating-point values get here.
    if (value.is_number()) return numberText(value.get<double>());
    // Covers what is left: null, booleans, arrays and objects.
    return dumpJson(value);
}

// With n set to 3, "{n} characters on screen" becomes "3 characters on screen": the name ends at
// index 2, the value is appended, and copying goes on from index 3.
std::string fillPlaceholders(std::string_view text, const Json& vars, std::string_view appName) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            // Copying byte by byte leaves UTF-8 text intact, since the byte of an opening brace
            // does not occur inside a multi-byte character.
            out += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && isNameChar(text[end])) ++end;
        // Three cases are turned down: no name, as in "{}"; a text that ends before the closing
        // brace, as in "{name"; and a name cut short by another character, as in "{a-b}". Only the
        // brace is consumed, so in "{{n}" the second brace still starts a valid placeholder.
        if (end == i + 1 || end >= text.size() || text[end] != '}') {
            // Not a placeholder: keep the brace and scan on from the next character.
            out += text[i++];
            continue;
        }
        std::string name(text.substr(i + 1, end - i - 1));
        // Tested before `vars`, so an entry called "app" there cannot replace the application's
        // name.
        if (name == "app") {
            out += appName;
        } else if (const Json* value = member(vars, name)) {
            out += placeholderValue(*value);
        } else {
            // The length takes in both braces: for "{x}" at index 0, end is 2 and 3 characters are
            // copied. The unfilled name thus stays visible in the result.
            out.append(text.substr(i, end - i + 1));
        }
        // Moves on within the source text, past the closing brace. Since `out` is never read back,
        // a value that itself contains "{n}" is inserted as it is.
        i = end + 1;
    }
    return out;
}

}  // namespace trundle
