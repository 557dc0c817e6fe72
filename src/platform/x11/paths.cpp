#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace trundle::platform {

namespace fs = std::filesystem;

bool executablePath(fs::path& exe, std::string& error) {
    std::error_code ec;
    exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

fs::path userDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    return base / APP_ID;
}

bool canWriteFolder(const fs::path& dir) {
    // The effective ids decide, as they do for the writes that follow; a read-only mount fails too.
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string launchDetached(const std::string& target) {
    // The target is one argument of an argv, never parsed by a shell.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int rc =
        posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::strerror(rc);
    // xdg-open returns quickly after handing the target over; reap it in the background.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return {};
}

}  // namespace trundle::platform
