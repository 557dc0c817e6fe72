#include "platform/window_move.h"
#include "platform/x11/qt_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <unordered_map>

namespace trundle::platform {

namespace {

struct Asked {
    int x, y, w, h;
};

// The window manager answers each move of a managed window with a synthetic ConfigureNotify.
// Qt answers each of those by reading the frame extents from the server, a round trip per
// move; the echoes of our own moves carry nothing new, so they stop here.
class EchoFilter : public QAbstractNativeEventFilter {
  public:
    std::unordered_map<xcb_window_t, std::deque<Asked>> pending;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (pending.empty() || type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return false;
        auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        auto it = pending.find(c->window);
        if (it == pending.end()) return false;
        auto& asked = it->second;
        for (auto a = asked.begin(); a != asked.end(); ++a) {
            if (a->x == c->x && a->y == c->y && a->w == c->width && a->h == c->height) {
                asked.erase(asked.begin(), a + 1);  // earlier moves were merged into this one
                return true;
            }
        }
        // Somebody else placed the window (or resized it): Qt must hear of it.
        return false;
    }
};

// What the server told us of a window we move: Qt's choice of its events, and whether the
// window manager takes part in its moves.
struct Known {
    std::uint32_t mask = 0;
    bool unmanaged = false;
};
std::unordered_map<xcb_window_t, Known> known;

const Known& knownWindow(xcb_connection_t* c, xcb_window_t window) {
    auto it = known.find(window);
    if (it != known.end()) return it->second;
    Known k;  // a round trip once a window (again after the toolkit placed it itself)
    if (auto* r =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) {
        k.mask = r->your_event_mask;
        k.unmanaged = r->override_redirect;
        std::free(r);
    }
    return known.emplace(window, k).first->second;
}

EchoFilter* filter() {
    static EchoFilter* f = [] {
        auto* made = new EchoFilter();  // lives as long as the application
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    return f;
}

}  // namespace

bool moveWindowDirect(std::uintptr_t window, int x, int y, int w, int h) {
    static xcb_connection_t* connection = qtConnection();
    if (!connection || !window) return false;
    const auto id = static_cast<xcb_window_t>(window);
    const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    const Known& k = knownWindow(connection, id);
    if (k.unmanaged && (k.mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        // The server's notice of each of our moves would wake Qt's reader thread and then its
        // event loop on every frame. The move is made with that notice unselected for its
        // length. Only another client's change to this window between our three requests
        // would go unheard, and nobody else moves a window the window manager leaves alone.
        const uint32_t quiet = k.mask & ~uint32_t(XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &quiet);
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &k.mask);
        flushSoon();
        return true;
    }
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    auto& asked = filter()->pending[id];
    // Echoes that never come (a window manager that merges them) must not pile up.
    if (asked.size() >= 64) asked.pop_front();
    asked.push_back({x, y, w, h});
    flushSoon();  // one write for the turn's moves
    return true;
}

void forgetDirectMoves(std::uintptr_t window) {
    if (!qGuiApp) return;
    known.erase(static_cast<xcb_window_t>(window));
    filter()->pending.erase(static_cast<xcb_window_t>(window));
}

void windowEventsChanged(std::uintptr_t window) {
    known.erase(static_cast<xcb_window_t>(window));
}

}  // namespace trundle::platform
