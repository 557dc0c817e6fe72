// The translucent backdrop behind a top-level window, by its native handle. Windows draws
// acrylic (tinted) and mica; on X11, KWin blurs what lies behind a window that asks for it
// while its blur effect runs (the effect announces itself on the root window); elsewhere
// there is no backdrop and callers paint their solid background.
#pragma once

#include <cstdint>

namespace trundle::platform {

// Whether the system can put a backdrop behind windows at all right now.
bool windowEffectsAvailable();
// Blurs what lies behind the window and tints it (straight RGBA). False when unavailable.
bool setAcrylic(std::uintptr_t window, int r, int g, int b, int a);
// The plain translucent backdrop, without a tint. False when unavailable.
bool setMica(std::uintptr_t window);
// Removes any backdrop; failures are ignored.
void clearBackdrop(std::uintptr_t window);

}  // namespace trundle::platform
