// What the host's commands need from the operating system, so tests can point the store at a
// folder of their own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace trundle {

struct HostServices {
    // Full path of the running executable; false with the system's error text on failure.
    std::function<bool(std::filesystem::path& exe, std::string& error)> executablePath;
    // Starts the system file manager on a folder or a web address without waiting.
    // Returns an empty string on success, else the error.
    std::function<std::string(const std::string& target)> launchExternal;
    // The per-user data folder, where an installed copy keeps its character store. Unset: the
    // store always stays beside the executable.
    std::function<std::filesystem::path()> userDataDir;
    // Whether the running user may create files in a folder. Unset: every folder can be written.
    std::function<bool(const std::filesystem::path& dir)> canWrite;
};

}  // namespace trundle
