#include "platform/pointer.h"

namespace trundle::platform {

// Reading the cursor is a call into the system here, with nothing to wait for.
std::optional<PointerAt> pointerAhead() {
    return std::nullopt;
}

}  // namespace trundle::platform
