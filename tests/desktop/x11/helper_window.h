// Test windows made with plain xcb: in this process (to check that our own windows are left
// out) or in a helper process (a dock, a click-through overlay, a window of exact size).
#pragma once

#include <sys/types.h>

#include <string>

namespace trundle::testing {

// "--helper-window KIND X Y W H TITLE": KIND is normal, dock or overlay. Never returns.
int runHelperWindow(int argc, char** argv);
// Starts this test program as such a helper and returns its pid.
pid_t spawnHelperWindow(const std::string& kind, int x, int y, int w, int h,
                        const std::string& title);

// A window of this process; with setPid it carries _NET_WM_PID, otherwise only the server
// knows its owner.
class OwnWindow {
  public:
    OwnWindow(int x, int y, int w, int h, const std::string& title, bool setPid);
    ~OwnWindow();
    unsigned long id() const { return id_; }

  private:
    void* conn_ = nullptr;
    unsigned long id_ = 0;
};

}  // namespace trundle::testing
