#include "platform/x11/qt_connection.h"

#include "platform/window_move.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <utility>

namespace trundle::platform {

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

namespace {
int batches = 0;                // request batches open
std::uint64_t batchSerial = 0;  // outermost batches opened so far
bool unflushed = false;         // requests made in them
bool queued = false;            // a flush posted to the event loop

void flushNow() {
    if (xcb_connection_t* c = qtConnection()) xcb_flush(c);
}
}  // namespace

RequestBatch::RequestBatch() {
    if (batches++ == 0) ++batchSerial;
}

RequestBatch::~RequestBatch() {
    // Any batch's end sends, not just the outermost: work in a batch may run a nested event
    // loop (a modal dialog), whose own frames must still leave.
    --batches;
    if (std::exchange(unflushed, false)) flushNow();
}

std::uint64_t openBatch() {
    return batches > 0 ? batchSerial : 0;
}

void flushSoon() {
    if (batches > 0) {
        unflushed = true;  // no posted event: it would wake the loop once more
        return;
    }
    if (queued || !qGuiApp) return;
    queued = true;
    QMetaObject::invokeMethod(
        qGuiApp,
        [] {
            queued = false;
            flushNow();
        },
        Qt::QueuedConnection);
}

}  // namespace trundle::platform
