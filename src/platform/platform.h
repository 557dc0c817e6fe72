// What the program needs from the operating system, one backend per system (x11/ on Linux,
// win/ on Windows). Nothing outside the backends asks which system it runs on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trundle::platform {

inline constexpr const char* APP_ID = "app.trundle.trundlings";

// Full path of the running executable.
bool executablePath(std::filesystem::path& exe, std::string& error);
// The per-user data folder (store file and log): $XDG_DATA_HOME/<app id> on Linux,
// %APPDATA%\<app id> on Windows.
std::filesystem::path userDataDir();
// Whether the running user may create files in an existing folder (an installed program's own
// folder usually cannot be written).
bool canWriteFolder(const std::filesystem::path& dir);
// Opens a folder or a web address in the system's handler without waiting for it.
// Returns an empty string on success, else the error.
std::string launchDetached(const std::string& target);

// The user's interface languages, most preferred first (as "es-MX" or "es_ES.UTF-8"); empty
// when the system names none.
std::vector<std::string> userLanguages();
// The single-instance guard's local server name, made from the app id and the user: a
// socket path in the user's runtime folder on Linux, a pipe name on Windows.
std::string instanceServerName();

}  // namespace trundle::platform
