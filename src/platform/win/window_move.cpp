#include "platform/window_move.h"

namespace trundle::platform {

// Qt's move is a single SetWindowPos here; there is nothing to skip.
bool moveWindowDirect(std::uintptr_t, int, int, int, int) {
    return false;
}

void forgetDirectMoves(std::uintptr_t) {}

void windowEventsChanged(std::uintptr_t) {}

// Nothing is buffered on the way to the system here.
RequestBatch::RequestBatch() = default;
RequestBatch::~RequestBatch() = default;

}  // namespace trundle::platform
