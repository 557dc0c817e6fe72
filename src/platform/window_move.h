// Moving a shown top-level window without the toolkit's per-move work. Kept apart from the
// rest of the platform layer because it needs the toolkit's own display connection.
#pragma once

#include <cstdint>

namespace trundle::platform {

// Asks the window system to put the window's top-left at (x, y) native pixels, in order with
// the toolkit's own requests; the toolkit learns the new place from the system's notice.
// False when there is no such path here: move it the toolkit's way then.
bool moveWindowDirect(std::uintptr_t window, int x, int y);

}  // namespace trundle::platform
