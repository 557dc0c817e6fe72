#include "platform/x11/qt_connection.h"

#include <QGuiApplication>
#include <QMetaObject>

namespace trundle::platform {

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void flushSoon() {
    static bool queued = false;
    if (queued || !qGuiApp) return;
    queued = true;
    QMetaObject::invokeMethod(
        qGuiApp,
        [] {
            queued = false;
            if (xcb_connection_t* c = qtConnection()) xcb_flush(c);
        },
        Qt::QueuedConnection);
}

}  // namespace trundle::platform
