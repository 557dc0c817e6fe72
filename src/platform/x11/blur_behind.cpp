#include "platform/window_effects.h"
#include "platform/x11/qt_connection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace trundle::platform {

namespace {

constexpr const char* BLUR_ATOM = "_KDE_NET_WM_BLUR_BEHIND_REGION";

xcb_atom_t blurAtom(xcb_connection_t* c) {
    auto cookie = xcb_intern_atom(c, 1, std::strlen(BLUR_ATOM), BLUR_ATOM);  // only if it exists
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
    xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// KWin's blur effect keeps a property of this name on the root window while it runs.
bool announced(xcb_connection_t* c, xcb_atom_t atom) {
    if (atom == XCB_ATOM_NONE) return false;
    auto cookie = xcb_get_property(c, 0, rootOf(c), atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    bool present = r && r->type != XCB_ATOM_NONE;
    free(r);
    return present;
}

bool askBlur(std::uintptr_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window) return false;
    xcb_atom_t atom = blurAtom(c);
    if (!announced(c, atom)) return false;
    // No rectangles: the whole window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom,
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(c);
    return true;
}

}  // namespace

bool windowEffectsAvailable() {
    xcb_connection_t* c = qtConnection();
    return c && announced(c, blurAtom(c));
}

// X11 has no tint of its own: the window's translucent colours over the blur make it.
bool setAcrylic(std::uintptr_t window, int, int, int, int) {
    return askBlur(window);
}

bool setMica(std::uintptr_t window) {
    return askBlur(window);
}

void clearBackdrop(std::uintptr_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window) return;
    xcb_atom_t atom = blurAtom(c);
    if (atom == XCB_ATOM_NONE) return;
    xcb_delete_property(c, static_cast<xcb_window_t>(window), atom);
    xcb_flush(c);
}

}  // namespace trundle::platform
