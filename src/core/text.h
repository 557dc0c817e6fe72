// Small text helpers: UTF-8 validity, UTF-16 lengths (the unit the user-facing limits count),
// ASCII case folding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trundle {

bool isValidUtf8(std::string_view s);
// Bad sequences become U+FFFD.
std::string toValidUtf8(std::string_view s);
// Length in UTF-16 code units of valid UTF-8 text.
std::size_t utf16Length(std::string_view utf8);
// The longest prefix of at most n UTF-16 code units (never splits a surrogate pair's character).
std::string utf16Prefix(std::string_view utf8, std::size_t n);
std::string asciiLower(std::string_view s);
// Trims Unicode white space (ASCII spaces, NBSP and the common separators) at both ends.
std::string trimSpace(std::string_view s);

}  // namespace trundle
