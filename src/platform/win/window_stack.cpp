#include "platform/window_stack.h"

namespace trundle::platform {

// Windows puts topmost windows above the others and keeps them off the secure desktop of the
// lock screen; the toolkit's flags are all it takes.
bool selfStackedWindows() {
    return false;
}

void keepInLayer(std::uintptr_t, bool) {}
void restackLayers() {}
void noteOwnWindow(std::uintptr_t) {}
void forgetWindow(std::uintptr_t) {}

bool screenSaverActive() {
    return false;
}

void watchScreenSaver(std::function<void(bool)>) {}

}  // namespace trundle::platform
