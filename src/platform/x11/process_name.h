// A process's name as the settings keep it: the last component of its executable's path,
// lower-cased with full Unicode case mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trundle::platform::x11 {

std::string lowerCaseName(std::string_view utf8);
// None when /proc does not tell (another user's process, a process that ended).
std::optional<std::string> processName(std::uint32_t pid);

}  // namespace trundle::platform::x11
