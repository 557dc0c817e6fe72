/*
 * Answers questions about the desktop's windows and monitors over an X connection of its own.
 * acquire() hands out the one shared session together with a lock, opening a new connection when
 * there is none or the old one has failed. The caller usually takes a window list and gives it to
 * scan(), which sends its requests in one batch before reading any reply, so the cost hardly grows
 * with the number of windows. A smaller second batch in readUndecorated() covers windows without a
 * frame. Windows may vanish at any moment, so a failed reply leaves that fact unset and does not
 * stop the scan.
 */
#include "platform/x11/xcb_session.h"
#include "platform/x11/xcb_reply.h"

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trundle::platform::x11 {

namespace {

using Prop = Reply<xcb_get_property_reply_t>;

// Only sends; takeProp() must collect the reply. The length counts 32-bit units, so 4 asks for up
// to 16 bytes. If the property has another type than asked for, the server returns no data.
xcb_get_property_cookie_t askProp(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom,
                                  xcb_atom_t type, std::uint32_t longs) {
    return xcb_get_property(c, 0, w, atom, type, 0, longs);
}

Prop takeProp(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* e = nullptr;
    return take(xcb_get_property_reply(c, cookie, &e), e);
}

// The 32-bit items of a property reply.
std::pair<const std::uint32_t*, std::size_t> items32(const Prop& p) {
    // The pointer leads into the reply, so the Prop must stay alive while the items are read. The
    // length is in bytes: 16 give 4 items. A failed reply, an absent property or one of another
    // format gives no items.
    if (!p || p->format != 32) return {nullptr, 0};
    return {static_cast<const std::uint32_t*>(xcb_get_property_value(p.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(p.get())) / 4};
}

// Leaves out untouched when there is no item, so callers set their default beforehand.
bool firstCardinal(const Prop& p, std::uint32_t& out) {
    auto [v, n] = items32(p);
    if (n == 0) return false;
    out = v[0];
    return true;
}

std::vector<xcb_window_t> windowList(const Prop& p) {
    auto [v, n] = items32(p);
    return std::vector<xcb_window_t>(v, v + n);
}

// The pending requests for one window. A cookie is filled only if its fact was wanted, so sending
// and reading must test the same flags.
struct Cookies {
    xcb_get_geometry_cookie_t geometry{};
    xcb_translate_coordinates_cookie_t origin{};
    xcb_get_property_cookie_t state{}, type{}, desktop{}, pid{}, frame{}, shadow{}, netName{},
        name{};
    xcb_shape_get_rectangles_cookie_t input{};
};

}  // namespace

// Both arrays run left, right, top, bottom; the frame grows the rectangle and the client-side
// shadow shrinks it. A client at 100,200 of 800x600 with frame {2, 2, 30, 2} gives 98,170 and
// 804x632. With no frame but shadow {20, 20, 15, 25} it gives 120,215 and 760x560.
Rect WindowFacts::visibleFrame() const {
    Rect r;
    r.x = client.x - static_cast<int>(frame[0]) + static_cast<int>(shadow[0]);
    r.y = client.y - static_cast<int>(frame[2]) + static_cast<int>(shadow[2]);
    r.w =
        client.w + static_cast<int>(frame[0] + frame[1]) - static_cast<int>(shadow[0] + shadow[1]);
    r.h =
        client.h + static_cast<int>(frame[2] + frame[3]) - static_cast<int>(shadow[2] + shadow[3]);
    return r;
}

// The caller must hold the lock for as long as it uses the pointer, since a later acquire() may
// replace the session. Calling it again on the same thread while still holding the lock would
// deadlock. The lock is held even when null is returned.
XcbSession* XcbSession::acquire(std::unique_lock<std::mutex>& lock) {
    static std::mutex mutex;
    static std::unique_ptr<XcbSession> session;
    lock = std::unique_lock<std::mutex>(mutex);
    if (session && session->conn_ && !xcb_connection_has_error(session->conn_))
        return session.get();
    session.reset(new XcbSession());
    if (!session->open()) {
        session.reset();
        return nullptr;
    }
    return session.get();
}

// The EWMH data is wiped only if its atoms were read, which makes this work for a session whose
// open() stopped halfway.
XcbSession::~XcbSession() {
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    if (conn_) xcb_disconnect(conn_);
}

// On false the session may be half open; acquire() destroys it at once and the destructor releases
// what was set up.
bool XcbSession::open() {
    int screenNo = 0;
    conn_ = xcb_connect(nullptr, &screenNo);
    // xcb_connect returns an object even when it fails, so the error check is what detects a
    // missing server.
    if (!conn_ || xcb_connection_has_error(conn_)) return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    // Steps to the screen named by the display: for ":0.1" screenNo is 1 and the iterator moves
    // once.
    for (int i = 0; i < screenNo && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return false;
    root_ = it.data->root;

    // Atoms and extension checks go out together: one round trip at connect time.
    xcb_intern_atom_cookie_t* atomCookies = xcb_ewmh_init_atoms(conn_, &ewmh_);
    // The length sent leaves out the closing zero byte that sizeof counts.
    const char gtk[] = "_GTK_FRAME_EXTENTS";
    auto gtkCookie = xcb_intern_atom(conn_, 0, sizeof gtk - 1, gtk);
    xcb_prefetch_extension_data(conn_, &xcb_shape_id);
    xcb_prefetch_extension_data(conn_, &xcb_res_id);
    xcb_prefetch_extension_data(conn_, &xcb_randr_id);
    xcb_generic_error_t* e = nullptr;
    if (!xcb_ewmh_init_atoms_replies(&ewmh_, atomCookies, &e)) {
        std::free(e);
        return false;
    }
    ewmhReady_ = true;
    if (auto r = take(xcb_intern_atom_reply(conn_, gtkCookie, &e), e)) gtkFrameExtents_ = r->atom;
    auto present = [this](xcb_extension_t* ext) {
        const xcb_query_extension_reply_t* q = xcb_get_extension_data(conn_, ext);
        return q && q->present;
    };
    hasShape_ = present(&xcb_shape_id);
    hasRes_ = present(&xcb_res_id);
    hasRandr_ = present(&xcb_randr_id);
    if (hasRes_) {
        // Client-id queries need X-Resource 1.2.
        xcb_res_query_version_reply_t* v =
            xcb_res_query_version_reply(conn_, xcb_res_query_version(conn_, 1, 2), &e);
        // Compares major before minor: 1.0 fails, 1.2 and 2.0 pass.
        hasRes_ = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
        // The returned owner is dropped at once, which frees both the reply and any error.
        take(v, e);
    }
    return !xcb_connection_has_error(conn_);
}

// Some events, such as a changed keyboard mapping, reach every client unasked. xcb keeps them
// until they are polled, so a long-lived session must discard them.
void XcbSession::drainEvents() {
    while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) std::free(ev);
}

std::vector<xcb_window_t> XcbSession::clientsTopmostFirst() {
    Prop p = takeProp(
        conn_, askProp(conn_, root_, ewmh_._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, 4096));
    std::vector<xcb_window_t> list = windowList(p);
    std::reverse(list.begin(), list.end());  // the property lists bottom to top
    return list;
}

std::vector<xcb_window_t> XcbSession::clients() {
    return windowList(
        takeProp(conn_, askProp(conn_, root_, ewmh_._NET_CLIENT_LIST, XCB_ATOM_WINDOW, 4096)));
}

// Gives 0 when the property is missing or the window manager reports no active window.
xcb_window_t XcbSession::activeWindow() {
    std::uint32_t w = 0;
    firstCardinal(
        takeProp(conn_, askProp(conn_, root_, ewmh_._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1)), w);
    return w;
}

// Returns one entry per window, in the order given, with the facts chosen by the want flags filled
// in. Requests and replies run in two separate loops; waiting inside the first would cost a round
// trip for each window.
std::vector<WindowFacts> XcbSession::scan(const std::vector<xcb_window_t>& windows, unsigned want) {
    if (windows.empty()) return {};  // a round trip for the current desktop alone tells nothing
    xcb_connection_t* c = conn_;
    auto currentCookie = askProp(c, root_, ewmh_._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    std::vector<Cookies> cookies(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_window_t w = windows[i];
        Cookies& k = cookies[i];
        // The position in a geometry reply is relative to the parent, which is often a frame.
        // Translating the window's own 0,0 to the root gives its place on the screen.
        if (want & WANT_GEOMETRY) {
            k.geometry = xcb_get_geometry(c, w);
            k.origin = xcb_translate_coordinates(c, w, root_, 0, 0);
        }
        if (want & WANT_STATE) k.state = askProp(c, w, ewmh_._NET_WM_STATE, XCB_ATOM_ATOM, 64);
        if (want & WANT_TYPE) k.type = askProp(c, w, ewmh_._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 64);
        if (want & WANT_DESKTOP)
            k.desktop = askProp(c, w, ewmh_._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
        if (want & WANT_PID) k.pid = askProp(c, w, ewmh_._NET_WM_PID, XCB_ATOM_CARDINAL, 1);
        // The input shape needs the frame too, because readUndecorated() picks its windows by
        // their frame extents.
        if (want & (WANT_FRAME | WANT_INPUT_SHAPE))
            k.frame = askProp(c, w, ewmh_._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
        if (want & WANT_TITLE) {
            k.netName = askProp(c, w, ewmh_._NET_WM_NAME, ewmh_.UTF8_STRING, 1);
            k.name = askProp(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 1);
        }
    }
    // Old clients (xlogo and other Xt programs) do not set _NET_WM_PID; the server knows the
    // owner. One request asks for every window's, in the same batch: cheaper than a second
    // round trip for the few that need it.
    std::vector<xcb_res_client_id_spec_t> specs;
    xcb_res_query_client_ids_cookie_t ownersCookie{};
    if ((want & WANT_PID) && hasRes_ && !windows.empty()) {
        for (xcb_window_t w : windows)
            specs.push_back({w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
        ownersCookie =
            xcb_res_query_client_ids(c, static_cast<std::uint32_t>(specs.size()), specs.data());
    }
    xcb_flush(c);

    std::uint32_t current = 0;
    // If the current desktop is unknown, no window is marked as being on another one.
    bool knowCurrent = firstCardinal(takeProp(c, currentCookie), current);
    std::vector<WindowFacts> facts(windows.size());
    xcb_generic_error_t* e = nullptr;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        WindowFacts& f = facts[i];
        Cookies& k = cookies[i];
        f.id = windows[i];
        if (want & WANT_GEOMETRY) {
            auto geo = take(xcb_get_geometry_reply(c, k.geometry, &e), e);
            auto origin = take(xcb_translate_coordinates_reply(c, k.origin, &e), e);
            // A window may vanish between the two requests, so its rectangle is used only when
            // both replies came.
            f.geometryOk = geo && origin;
            if (f.geometryOk) f.client = {origin->dst_x, origin->dst_y, geo->width, geo->height};
        }
        if (want & WANT_STATE) {
            Prop stateProp = takeProp(c, k.state);  // keeps the reply alive while read
            auto [v, n] = items32(stateProp);
            for (std::size_t j = 0; j < n; ++j) {
                // A shaded window shows only its title bar: as good as minimised here.
                f.hidden |=
                    v[j] == ewmh_._NET_WM_STATE_HIDDEN || v[j] == ewmh_._NET_WM_STATE_SHADED;
                f.maxVert |= v[j] == ewmh_._NET_WM_STATE_MAXIMIZED_VERT;
                f.maxHorz |= v[j] == ewmh_._NET_WM_STATE_MAXIMIZED_HORZ;
                f.fullscreen |= v[j] == ewmh_._NET_WM_STATE_FULLSCREEN;
            }
        }
        if (want & WANT_TYPE) {
            // The first type in the list is the one the client prefers.
            Prop typeProp = takeProp(c, k.type);  // keeps the reply alive while read
            auto [v, n] = items32(typeProp);
            // A window without a type counts as ordinary. One that lists another type first does
            // not, even if the normal type follows.
            f.ordinaryType = n == 0 || v[0] == ewmh_._NET_WM_WINDOW_TYPE_NORMAL ||
                             v[0] == ewmh_._NET_WM_WINDOW_TYPE_DIALOG;
        }
        if (want & WANT_DESKTOP) {
            std::uint32_t d = 0;
            if (firstCardinal(takeProp(c, k.desktop), d) && knowCurrent) {
                // In EWMH 0xFFFFFFFF means all desktops, so such a window is never on another one.
                // With current 1, a window on 2 is, and one on 1 is not.
                f.onOtherDesktop = d != current && d != 0xFFFFFFFFu;
            }
        }
        // Stays 0 if the property is missing, which marks the window for the owner lookup below.
        if (want & WANT_PID) firstCardinal(takeProp(c, k.pid), f.pid);
        if (want & (WANT_FRAME | WANT_INPUT_SHAPE)) {
            Prop frameProp = takeProp(c, k.frame);  // keeps the reply alive while read
            auto [v, n] = items32(frameProp);
            if (n >= 4) std::copy(v, v + 4, f.frame);
        }
        if (want & WANT_TITLE) {
            Prop net = takeProp(c, k.netName);
            Prop plain = takeProp(c, k.name);
            // Asked for one item only: bytes_after tells that more text follows.
            auto nonEmpty = [](const Prop& p) {
                return p && (xcb_get_property_value_length(p.get()) > 0 || p->bytes_after > 0);
            };
            f.titled = nonEmpty(net) || nonEmpty(plain);
        }
    }
    // Must follow the loop above, since it chooses windows by the frame extents read there.
    readUndecorated(facts, want);
    if (!specs.empty()) {
        // The answer names each window by its id; a window that is gone has no entry.
        auto owners = take(xcb_res_query_client_ids_reply(c, ownersCookie, &e), e);
        // Each answer names the owning client by its resource base, not by the window.
        const std::uint32_t mask = xcb_get_setup(c)->resource_id_mask;
        auto it = owners ? xcb_res_query_client_ids_ids_iterator(owners.get())
                         : xcb_res_client_id_value_iterator_t{};
        for (; owners && it.rem; xcb_res_client_id_value_next(&it)) {
            // The client's id record is the first member of the value.
            const auto* client = reinterpret_cast<const xcb_res_client_id_spec_t*>(it.data);
            if (!(client->mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
                xcb_res_client_id_value_value_length(it.data) < 1) {
                continue;
            }
            std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
            for (WindowFacts& f : facts) {
                // All ids a client creates share its base bits. With mask 0x1fffff, window
                // 0x400007 and client 0x400000 both reduce to 0x400000 and match. One answer can
                // thus fill several windows, while a pid the window set itself is kept.
                if (f.pid == 0 && (f.id & ~mask) == (client->client & ~mask)) f.pid = pid;
            }
        }
    }
    drainEvents();
    return facts;
}

void XcbSession::readUndecorated(std::vector<WindowFacts>& facts, unsigned want) {
    // Client-side shadows and empty input shapes belong to windows the window manager does
    // not decorate (a decorated window has a title bar to click). Asking only those saves
    // two requests per ordinary window; the second batch is sent only when one exists.
    if (!(want & (WANT_FRAME | WANT_INPUT_SHAPE))) return;
    // Ties the pending requests to the entry they will fill. The pointer leads into facts, which
    // must not grow or shrink before the replies are read.
    struct Asked {
        WindowFacts* f;
        xcb_get_property_cookie_t shadow;
        xcb_shape_get_rectangles_cookie_t input;
    };
    std::vector<Asked> asked;
    for (WindowFacts& f : facts) {
        // One nonzero side is enough to count as decorated. Missing extents look the same as zero
        // ones, so those windows are asked as well.
        if (f.frame[0] || f.frame[1] || f.frame[2] || f.frame[3]) continue;
        Asked a{&f, {}, {}};
        if ((want & WANT_FRAME) && gtkFrameExtents_ != XCB_ATOM_NONE) {
            a.shadow = askProp(conn_, f.id, gtkFrameExtents_, XCB_ATOM_CARDINAL, 4);
        }
        if ((want & WANT_INPUT_SHAPE) && hasShape_)
            a.input = xcb_shape_get_rectangles(conn_, f.id, XCB_SHAPE_SK_INPUT);
        asked.push_back(a);
    }
    xcb_generic_error_t* e = nullptr;
    for (Asked& a : asked) {
        // These conditions repeat the ones used for sending; if they differed, a cookie that was
        // never sent would be waited for.
        if ((want & WANT_FRAME) && gtkFrameExtents_ != XCB_ATOM_NONE) {
            Prop shadowProp = takeProp(conn_, a.shadow);  // keeps the reply alive while read
            auto [s, m] = items32(shadowProp);
            if (m >= 4) std::copy(s, s + 4, a.f->shadow);
        }
        if ((want & WANT_INPUT_SHAPE) && hasShape_) {
            auto r = take(xcb_shape_get_rectangles_reply(conn_, a.input, &e), e);
            // No rectangles means the window takes no pointer input at all. A failed reply does
            // not count as empty.
            a.f->inputEmpty = r && r->rectangles_len == 0;
        }
    }
}

// Lists the active monitors in root coordinates, or the whole root as one rectangle if there are
// none to list. The result is empty only if that last query fails too.
std::vector<Rect> XcbSession::monitors() {
    std::vector<Rect> out;
    xcb_generic_error_t* e = nullptr;
    if (hasRandr_) {
        auto r = take(
            xcb_randr_get_monitors_reply(conn_, xcb_randr_get_monitors(conn_, root_, 1), &e), e);
        if (r) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                out.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
            }
        }
    }
    // Also reached when the server has RandR but answers the monitor request with an error.
    if (out.empty()) {
        auto geo = take(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, root_), &e), e);
        if (geo) out.push_back({0, 0, geo->width, geo->height});
    }
    drainEvents();
    return out;
}

}  // namespace trundle::platform::x11
