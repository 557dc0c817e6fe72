// Moving a shown top-level window without the toolkit's per-move work. Kept apart from the
// rest of the platform layer because it needs the toolkit's own display connection.
#pragma once

#include <cstdint>

namespace trundle::platform {

// Asks the window system to put the window's top-left at (x, y) native pixels, in order with
// the toolkit's own requests. The system's notice of the move is kept from the toolkit when it
// reports exactly this place and the size (w, h) the toolkit already knows: handling it costs
// a round trip to the server per move. A window the window manager leaves alone is moved with
// no notice sent back at all. The caller then owns the window's position until it moves the
// window the toolkit's way again.
// False when there is no such path here: move it the toolkit's way then.
bool moveWindowDirect(std::uintptr_t window, int x, int y, int w, int h);

// Requests to the window system made while a batch is open (a frame of every pet: moves, copied
// pictures) leave together when the batch closes, in one write. Outside a batch they leave
// once the current turn of the event loop has run.
class RequestBatch {
  public:
    RequestBatch();
    ~RequestBatch();
    RequestBatch(const RequestBatch&) = delete;
    RequestBatch& operator=(const RequestBatch&) = delete;
};

// Drops what is remembered of a window's direct moves (before the window goes away or the
// toolkit places it itself).
void forgetDirectMoves(std::uintptr_t window);

// The toolkit changed which events it takes from the window (its input flags changed): they
// are read again before the next direct move.
void windowEventsChanged(std::uintptr_t window);

}  // namespace trundle::platform
