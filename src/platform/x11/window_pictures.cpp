/*
 * Puts ARGB pixels into pixmaps on the X server and shows them by copying those pixmaps into
 * windows. keepPicture uploads the pixels once and returns an object that owns the pixmap;
 * showPicture then needs one small copy request per showing, with no pixels sent again. Both share
 * a single Server record, which holds the toolkit's connection, one graphics context and a cache
 * of which windows are 32 bits deep. Call forgetPictureWindow when a window goes away, because the
 * cache is keyed by window id and the server may see that id again.
 */
#include "platform/window_pictures.h"
#include "platform/x11/qt_connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <unordered_map>

namespace trundle::platform {

namespace {

constexpr std::uint8_t DEPTH = 32;

// What the server offers once: its root, whether it reads 32-bit pixels in our byte order, and
// a graphics context for 32-bit drawables.
struct Server {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_gcontext_t gc = 0;
    bool usable = false;
    std::unordered_map<xcb_window_t, bool> alphaWindows;  // window -> its depth is 32

    Server() {
        c = qtConnection();
        if (!c || xcb_connection_has_error(c)) return;
        const xcb_setup_t* setup = xcb_get_setup(c);
        bool little = std::endian::native == std::endian::little;
        // Pixels are sent as they lie in memory, so a server with the other byte order would read
        // the channels swapped.
        if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != little) return;
        bool format = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == DEPTH && f.data->bits_per_pixel == 32) format = true;
        if (!format) return;
        // Qt's windows live on the first screen's root.
        root = xcb_setup_roots_iterator(setup).data->root;
        usable = true;
    }

    // A graphics context works with any drawable of the same root and depth, so the first pixmap
    // serves to create it and may be freed later. showPicture relies on keepPicture having made
    // it.
    void ensureGc(xcb_drawable_t depth32) {
        if (gc) return;
        gc = xcb_generate_id(c);
        const uint32_t values[] = {0};  // no exposures: nothing waits for them
        xcb_create_gc(c, gc, depth32, XCB_GC_GRAPHICS_EXPOSURES, values);
    }

    // CopyArea demands equal depths on both sides, so a window of another depth must be turned
    // away here. A failed reply counts as not 32-bit and is remembered as well, until the window
    // is forgotten.
    bool takesAlpha(xcb_window_t w) {
        auto known = alphaWindows.find(w);
        if (known != alphaWindows.end()) return known->second;
        // Once per window: a round trip to learn its depth.
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        bool alpha = g && g->depth == DEPTH;
        std::free(g);
        alphaWindows[w] = alpha;
        return alpha;
    }
};

std::uint64_t shown = 0;

// Built on the first call, and what it finds then, a missing connection included, stays for the
// rest of the process.
Server& server() {
    static Server s;
    return s;
}

class Kept : public WindowPicture {
  public:
    Kept(xcb_pixmap_t pixmap, int w, int h) : pixmap_(pixmap), w_(w), h_(h) {}
    ~Kept() override {
        // After the application's display is gone there is nothing left to free.
        if (qGuiApp && qtConnection() == server().c) xcb_free_pixmap(server().c, pixmap_);
    }
    int width() const override { return w_; }
    int height() const override { return h_; }
    xcb_pixmap_t pixmap() const { return pixmap_; }

  private:
    xcb_pixmap_t pixmap_;
    int w_, h_;
};

}  // namespace

std::unique_ptr<WindowPicture> keepPicture(const std::uint8_t* argb, int w, int h, int stride) {
    Server& s = server();
    // Sizes stop at 32767 because row offsets travel as signed 16-bit numbers. The stride is in
    // bytes and may exceed w * 4 when rows are padded.
    if (!s.usable || !argb || w <= 0 || h <= 0 || w > 32767 || h > 32767 || stride < w * 4)
        return nullptr;
    xcb_pixmap_t pixmap = xcb_generate_id(s.c);
    xcb_create_pixmap(s.c, DEPTH, pixmap, s.root, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    s.ensureGc(pixmap);
    // In bands of rows that fit one request.
    const std::size_t row = std::size_t(w) * 4;
    // The limit is counted in 4-byte units, and 64 bytes are left for the request header. With a
    // limit of 65535 units, room is 262076 bytes; a picture 300 wide has rows of 1200 bytes, so
    // 218 rows fit, and 500 rows go out as 218, 218 and 64.
    const std::size_t room = std::size_t(xcb_get_maximum_request_length(s.c)) * 4 - 64;
    const int rows = std::max<int>(1, static_cast<int>(room / row));
    for (int y = 0; y < h; y += rows) {
        int n = std::min(rows, h - y);
        // Without padding a band is one contiguous block. With padding each row goes alone, or the
        // padding would be drawn as pixels.
        if (static_cast<std::size_t>(stride) == row) {
            xcb_put_image(s.c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, s.gc, static_cast<uint16_t>(w),
                          static_cast<uint16_t>(n), 0, static_cast<int16_t>(y), 0, DEPTH,
                          static_cast<uint32_t>(row * n), argb + std::size_t(y) * stride);
        } else {
            for (int i = 0; i < n; ++i)
                xcb_put_image(s.c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, s.gc,
                              static_cast<uint16_t>(w), 1, 0, static_cast<int16_t>(y + i), 0,
                              DEPTH, static_cast<uint32_t>(row),
                              argb + std::size_t(y + i) * stride);
        }
    }
    return std::make_unique<Kept>(pixmap, w, h);
}

// False means nothing was drawn: no usable server, a zero window or one that is not 32 bits deep.
// True means the copy was queued. The cast holds for pictures from keepPicture, which makes Kept
// objects.
bool showPicture(std::uintptr_t window, const WindowPicture& picture, int x, int y) {
    Server& s = server();
    auto w = static_cast<xcb_window_t>(window);
    if (!s.usable || !w || !s.takesAlpha(w)) return false;
    const auto& kept = static_cast<const Kept&>(picture);
    xcb_copy_area(s.c, kept.pixmap(), w, s.gc, 0, 0, static_cast<int16_t>(x),
                  static_cast<int16_t>(y), static_cast<uint16_t>(kept.width()),
                  static_cast<uint16_t>(kept.height()));
    ++shown;
    flushSoon();
    return true;
}

std::uint64_t picturesShown() {
    return shown;
}

void forgetPictureWindow(std::uintptr_t window) {
    if (!qGuiApp) return;
    server().alphaWindows.erase(static_cast<xcb_window_t>(window));
}

}  // namespace trundle::platform
