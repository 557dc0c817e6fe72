// The acrylic backdrop behind a top-level window, by its native handle. Windows draws it;
// X11 has none to offer, so callers fall back to a solid background there.
#pragma once

#include <cstdint>

namespace trundle::platform {

// Blurs what lies behind the window and tints it (straight RGBA). False when unavailable.
bool setAcrylic(std::uintptr_t window, int r, int g, int b, int a);
// Removes the backdrop; failures are ignored.
void clearAcrylic(std::uintptr_t window);

}  // namespace trundle::platform
