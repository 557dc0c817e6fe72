// The pointer's place on the desktop without waiting on the window system at every frame.
#pragma once

#include <optional>

namespace trundle::platform {

struct PointerAt {
    int x, y;  // native pixels of the whole desktop
};

// Answers from a request sent at the previous call, when that one is recent (pets near the
// pointer ask every frame, the others every 100 ms: the answer is then that old and has already
// arrived), and sends the request for the next call. Only when the last request is older, or there
// is none, does it ask and wait. Calls within one request batch (one frame of every pet) share the
// first one's answer. Nothing where there is no such path here: ask the toolkit then.
std::optional<PointerAt> pointerAhead();

}  // namespace trundle::platform
