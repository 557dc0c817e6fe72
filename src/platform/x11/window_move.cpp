#include "platform/window_move.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace trundle::platform {

namespace {

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool moveWindowDirect(std::uintptr_t window, int x, int y) {
    static xcb_connection_t* connection = qtConnection();
    if (!connection || !window) return false;
    const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    // No flush: Qt flushes its connection before the event loop sleeps, so one tick's moves
    // leave in one write.
    xcb_configure_window(connection, static_cast<xcb_window_t>(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    return true;
}

}  // namespace trundle::platform
