#include "platform/window_pictures.h"

namespace trundle::platform {

// Qt hands a translucent (layered) window its whole picture in one call, without waiting on
// the system: there is no round trip to spare.
std::unique_ptr<WindowPicture> keepPicture(const std::uint8_t*, int, int, int) {
    return nullptr;
}

bool showPicture(std::uintptr_t, const WindowPicture&, int, int) {
    return false;
}

std::uint64_t picturesShown() {
    return 0;
}

void forgetPictureWindow(std::uintptr_t) {}

}  // namespace trundle::platform
