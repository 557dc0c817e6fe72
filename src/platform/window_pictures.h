// Pictures kept by the window system and copied into windows there. Showing a kept picture
// again sends no pixels and waits for nothing, where the toolkit's painting writes the pixels
// into a buffer shared with the server and, before writing over the same place again, waits
// for the server to have read the last ones.
#pragma once

#include <cstdint>
#include <memory>

namespace trundle::platform {

class WindowPicture {
  public:
    virtual ~WindowPicture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// Keeps a premultiplied 32-bit ARGB picture (the byte order of this machine's 32-bit words,
// `stride` bytes a row) in the window system, for windows with an alpha channel. Null where
// there is no such path here: paint the toolkit's way then.
std::unique_ptr<WindowPicture> keepPicture(const std::uint8_t* argb, int w, int h, int stride);

// Replaces the pixels of `window` at (x, y) native pixels with the picture, alpha included, in
// order with the toolkit's own requests. False where the window cannot take it (no alpha
// channel): paint the toolkit's way then.
bool showPicture(std::uintptr_t window, const WindowPicture& picture, int x, int y);

// How many times a picture was shown so, for tests and measured runs.
std::uint64_t picturesShown();

// Forgets what is known of a window before it goes away.
void forgetPictureWindow(std::uintptr_t window);

}  // namespace trundle::platform
