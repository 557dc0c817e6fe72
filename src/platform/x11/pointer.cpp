#include "platform/pointer.h"
#include "platform/x11/qt_connection.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace trundle::platform {

namespace {

using Clock = std::chrono::steady_clock;
// An answer older than this is not the pointer "now". Pets far from the pointer ask every
// 100 ms (they tolerate that much already), near it every frame.
constexpr auto FRESH = std::chrono::milliseconds(150);

struct Asked {
    xcb_connection_t* c = nullptr;
    xcb_query_pointer_cookie_t cookie{};
    Clock::time_point at;
    bool pending = false;
};

std::optional<PointerAt> read(xcb_connection_t* c, xcb_query_pointer_cookie_t cookie) {
    auto* r = xcb_query_pointer_reply(c, cookie, nullptr);
    std::optional<PointerAt> out;
    if (r && r->same_screen) out = PointerAt{r->root_x, r->root_y};
    std::free(r);
    return out;
}

}  // namespace

std::optional<PointerAt> pointerAhead() {
    static Asked asked;
    // Pets that read the pointer in one frame share one answer: a second read would wait for
    // the reply to the request the first one has just queued.
    static std::optional<PointerAt> shared;
    static std::uint64_t sharedIn = 0;
    const std::uint64_t batch = openBatch();
    if (batch != 0 && batch == sharedIn && shared) return shared;
    xcb_connection_t* c = qtConnection();
    if (!c || xcb_connection_has_error(c)) return std::nullopt;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Clock::time_point now = Clock::now();
    std::optional<PointerAt> out;
    if (asked.pending && asked.c == c) {
        // Read even when too old, so the answer does not stay queued.
        out = read(c, asked.cookie);
        if (now - asked.at > FRESH) out.reset();
    }
    asked.pending = false;
    if (!out) out = read(c, xcb_query_pointer(c, root));
    if (!out) return std::nullopt;  // on another screen: the toolkit knows better
    asked = {c, xcb_query_pointer(c, root), now, true};
    flushSoon();
    shared = out;
    sharedIn = batch;
    return out;
}

}  // namespace trundle::platform
