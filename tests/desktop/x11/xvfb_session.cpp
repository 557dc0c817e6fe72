/*
 * Runs a private Xvfb server with openbox on it and provides the polling helpers used to wait for
 * windows. start() learns the display number through a pipe and puts it into DISPLAY before
 * launching openbox, because the window manager and later clients find the server through that
 * inherited variable. stop() ends the window manager before the server it is connected to. The
 * server, openbox and clients from spawn() all go through one fork-and-exec helper, and end() both
 * terminates and reaps a child.
 */
#include "xvfb_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace trundle::testing {

namespace {

// Returns the child's pid to the parent, or -1 when fork fails. The child clears close-on-exec on
// keepFd so that this descriptor survives the exec; a negative keepFd skips that. A failed exec
// shows only as exit status 127, since output already goes to /dev/null.
pid_t spawnWithFd(const std::vector<std::string>& argv, int keepFd) {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace

bool XvfbSession::start(std::string& error, int width, int height) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = spawnWithFd(
        // -noreset: the probe below may leave before openbox connects, and a server reset then
        // would refuse openbox.
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
         "-noreset"},
        fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    // End of file also ends the loop, which is why the parent's copy of the write end had to be
    // closed first: if the server exits early, no writer is left and number stays empty.
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    ::close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not start";
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // On a busy machine openbox now and then fails to take over; a second try does.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (wm_) end(wm_);
        wm_ = spawn({"openbox", "--sm-disable"});
        if (waitUntil([] { return std::system("wmctrl -m >/dev/null 2>&1") == 0; }, 8000))
            return true;
    }
    error = "openbox did not start";
    return false;
}

void XvfbSession::stop() {
    if (wm_) end(wm_);
    if (server_) end(server_);
    wm_ = server_ = 0;
}

pid_t XvfbSession::spawn(const std::vector<std::string>& argv) {
    return spawnWithFd(argv, -1);
}

void XvfbSession::end(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    // 200 polls of 10 ms give the process about 2 seconds to exit on SIGTERM before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
    return out;
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

unsigned long waitForWindow(const std::string& title, int timeoutMs) {
    unsigned long id = 0;
    // Managed: the window manager has put its frame extents on it.
    waitUntil(
        [&] {
            // When nothing matches, the output is empty and strtoul gives 0, so polling goes on.
            std::string out = runCommand("xdotool search --name '^" + title + "$' 2>/dev/null");
            id = std::strtoul(out.c_str(), nullptr, 10);
            return id != 0 && runCommand("xprop -id " + std::to_string(id) + " _NET_FRAME_EXTENTS")
                                      .find('=') != std::string::npos;
        },
        timeoutMs);
    return id;
}

}  // namespace trundle::testing
