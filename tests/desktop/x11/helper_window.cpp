/*
 * Creates plain X11 windows over xcb, either in the calling process or in a second copy of the
 * running program. Both routes end in makeWindow, which sets every property before mapping. The
 * spawned copy gets kind, geometry and title as command-line strings, which runHelperWindow reads
 * back by position. A window lives as long as the connection that made it, so each route keeps its
 * connection open.
 */
#include "helper_window.h"

#include "xvfb_session.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

namespace trundle::testing {

namespace {

// Waits for the server's answer, so each call costs a round trip. The 0 lets the server create a
// name it doesn't know yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_window_t makeWindow(xcb_connection_t* c, const std::string& kind, int x, int y, int w, int h,
                        const std::string& title, bool setPid) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t win = xcb_generate_id(c);
    std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    if (!title.empty()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
    }
    // Overlays get the normal type too; only "dock" is told apart here.
    xcb_atom_t type =
        atom(c, kind == "dock" ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    if (setPid) {
        std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    // Ask for the position we were given instead of the window manager's placement.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    // A negative position keeps its bits: -10 is stored as 0xFFFFFFF6, which reads as -10 again
    // when taken as signed.
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = static_cast<std::uint32_t>(w);
    hints[4] = static_cast<std::uint32_t>(h);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    if (kind == "overlay") {
        // Click-through overlays are frameless (Motif hints: no decorations), with an empty
        // input shape.
        std::uint32_t motif[5] = {2, 0, 0, 0, 0};
        xcb_atom_t motifAtom = atom(c, "_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, motifAtom, motifAtom, 32, 5, motif);
        // Zero rectangles set the input region to nothing, while the visible shape stays whole.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             win, 0, 0, 0, nullptr);
    }
    // Mapped last, so a window manager finds type, hints and shape in place when it handles the
    // request. The flush sends what xcb has buffered.
    xcb_map_window(c, win);
    xcb_flush(c);
    return win;
}

}  // namespace

int runHelperWindow(int argc, char** argv) {
    // Program name, switch, kind, four numbers and title make eight.
    if (argc < 8) return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    makeWindow(c, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
               std::atoi(argv[6]), argv[7], true);
    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) std::free(ev);
    return 0;
}

pid_t spawnHelperWindow(const std::string& kind, int x, int y, int w, int h,
                        const std::string& title) {
    // readlink adds no terminator; the zeroed spare byte ends the path.
    char self[4096] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    return XvfbSession::spawn({self, "--helper-window", kind, std::to_string(x), std::to_string(y),
                               std::to_string(w), std::to_string(h), title});
}

OwnWindow::OwnWindow(int x, int y, int w, int h, const std::string& title, bool setPid) {
    auto* c = xcb_connect(nullptr, nullptr);
    conn_ = c;
    id_ = makeWindow(c, "normal", x, y, w, h, title, setPid);
}

// Disconnecting makes the server destroy the window as well.
OwnWindow::~OwnWindow() {
    xcb_disconnect(static_cast<xcb_connection_t*>(conn_));
}

}  // namespace trundle::testing
