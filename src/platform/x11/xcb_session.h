// One xcb connection for the desktop queries, opened on first use and kept (the window list
// is polled every 150 ms). Reopened after the server connection breaks.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace trundle::platform::x11 {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What one window tells about itself, read in one batch with the other windows'.
struct WindowFacts {
    xcb_window_t id = 0;
    bool geometryOk = false;
    Rect client;          // root coordinates
    bool hidden = false,  // minimised (or shaded)
        maxVert = false, maxHorz = false, fullscreen = false;
    bool ordinaryType = true;  // normal or dialog (or no type at all)
    bool onOtherDesktop = false;
    bool inputEmpty = false;  // click-through: an empty input shape
    std::uint32_t pid = 0;
    std::uint32_t frame[4] = {0, 0, 0, 0};  // left, right, top, bottom
    std::uint32_t shadow[4] = {0, 0, 0, 0};
    bool titled = false;
    // The visible frame: client plus decorations, minus client-side shadows.
    Rect visibleFrame() const;
};

enum Want : unsigned {
    WANT_GEOMETRY = 1,
    WANT_STATE = 2,
    WANT_TYPE = 4,
    WANT_DESKTOP = 8,
    WANT_PID = 16,
    WANT_FRAME = 32,
    WANT_INPUT_SHAPE = 64,
    WANT_TITLE = 128,
};

class XcbSession {
  public:
    // The shared session, connected (or reconnected); null when no X server answers.
    // The lock serialises callers from different threads.
    static XcbSession* acquire(std::unique_lock<std::mutex>& lock);
    ~XcbSession();

    // Root window lists; empty when the property is missing.
    std::vector<xcb_window_t> clientsTopmostFirst();
    std::vector<xcb_window_t> clients();
    xcb_window_t activeWindow();
    // All requests for all windows are sent before the first reply is read.
    std::vector<WindowFacts> scan(const std::vector<xcb_window_t>& windows, unsigned want);
    std::vector<Rect> monitors();

  private:
    XcbSession() = default;
    bool open();
    void drainEvents();
    void readUndecorated(std::vector<WindowFacts>& facts, unsigned want);

    xcb_connection_t* conn_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    xcb_window_t root_ = 0;
    xcb_atom_t gtkFrameExtents_ = XCB_ATOM_NONE;
    bool hasShape_ = false;
    bool hasRes_ = false;
    bool hasRandr_ = false;
};

}  // namespace trundle::platform::x11
