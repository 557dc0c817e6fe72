// Starting the program when the user logs in: one per-user entry holding the executable's
// quoted path (a Run value on Windows, an XDG autostart file on Linux).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace trundle::platform {

inline constexpr const char* AUTOSTART_NAME = "Trundlings";
// The program's former name; its entry is taken over at start-up.
inline constexpr const char* FORMER_AUTOSTART_NAME = "Pebblewit";

// The entry's text: the path between double quotes.
std::string quotedExecutable(const std::filesystem::path& exe);

// False with the system's error text when the entry's location cannot be opened.
bool autostartEnabled(bool& enabled, std::string& error);
// Finds the executable's path; false with the error text when it cannot.
using ExecutableSource = std::function<bool(std::filesystem::path& exe, std::string& error)>;

// Writes (enabled) or removes the entry. Returns an empty string or the system's error text.
// The entry's location is opened first and the executable asked for only after it, so when
// both fail the answer names the location.
std::string setAutostart(bool enabled, const ExecutableSource& exe);
std::string setAutostart(bool enabled, const std::filesystem::path& exe);
// Start-up upkeep: takes over the former name's entry and points an existing entry at `exe`.
// Never creates an entry otherwise; every error is ignored.
void maintainAutostart(const std::filesystem::path& exe);

}  // namespace trundle::platform
