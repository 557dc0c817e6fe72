// Full Unicode lower-casing, independent of the user's locale (so "I" never becomes a
// dotless i on a Turkish system).
#pragma once

#include <string>
#include <string_view>

namespace trundle {

// UTF-8 in and out; invalid bytes become U+FFFD.
std::string lowerCase(std::string_view utf8);

}  // namespace trundle
