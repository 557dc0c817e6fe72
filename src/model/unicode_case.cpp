/*
 * Lower-cases UTF-8 text by a round trip through ICU's UTF-16 string.
 */
#include "model/unicode_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace trundle {

std::string lowerCase(std::string_view utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    text.toLower(icu::Locale::getRoot());
    std::string out;
    // Appends to its argument, so out must start empty.
    text.toUTF8String(out);
    return out;
}

}  // namespace trundle
