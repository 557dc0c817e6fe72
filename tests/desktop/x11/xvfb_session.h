// A private X server for tests and benchmarks: Xvfb on a free display with openbox as the
// window manager, plus helpers to start clients and wait for the desktop to settle.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace trundle::testing {

class XvfbSession {
  public:
    XvfbSession() = default;
    ~XvfbSession() { stop(); }
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // Starts the server and the window manager and points DISPLAY at them.
    bool start(std::string& error, int width = 1600, int height = 1000);
    void stop();
    pid_t serverPid() const { return server_; }

    // Starts a program in the background (sharing our DISPLAY); returns its pid.
    static pid_t spawn(const std::vector<std::string>& argv);
    static void end(pid_t pid);

  private:
    pid_t server_ = 0;
    pid_t wm_ = 0;
};

// Runs a command through the shell and returns what it printed (stdout).
std::string runCommand(const std::string& command);
// Polls until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// The id of the client window with that exact title, once the window manager manages it.
unsigned long waitForWindow(const std::string& title, int timeoutMs = 5000);

}  // namespace trundle::testing
