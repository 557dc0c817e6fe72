#include "platform/window_effects.h"

namespace trundle::platform {

// X11 compositors blur nothing on a client's request, so there is no backdrop to set.
bool setAcrylic(std::uintptr_t, int, int, int, int) {
    return false;
}

void clearAcrylic(std::uintptr_t) {}

}  // namespace trundle::platform
