#include "platform/window_move.h"

namespace trundle::platform {

// Qt's move is a single SetWindowPos here; there is nothing to skip.
bool moveWindowDirect(std::uintptr_t, int, int) {
    return false;
}

}  // namespace trundle::platform
