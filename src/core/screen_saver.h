// Whether the screen saver or the screen lock is up, for the controller's hiding. The Qt
// shell asks the display server and the session bus; tests set it by hand.
#pragma once

#include <functional>

namespace trundle {

class ScreenSaver {
  public:
    virtual ~ScreenSaver() = default;
    virtual bool active() const = 0;
    // Called on the GUI thread when `active()` changed. One listener; empty stops it.
    virtual void onChange(std::function<void()> changed) = 0;
    // Asks again where the system does not tell of changes by itself.
    virtual void refresh() {}
};

}  // namespace trundle
