// Qt's own display connection, for requests that must stay in order with Qt's.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace trundle::platform {

// Null without a Qt application on X11.
xcb_connection_t* qtConnection();

// Sends what is queued on Qt's connection when the open request batch closes, or else once the
// current turn of the event loop has run. Qt's GLib dispatcher flushes only when X events
// arrive, so requests that cause none (a copy into a window) could wait in the buffer.
void flushSoon();

// The open request batch (a frame of every pet): a number of its own for each outermost batch,
// 0 outside any.
std::uint64_t openBatch();

}  // namespace trundle::platform
