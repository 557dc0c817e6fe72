// Stacking for the pets' override-redirect windows, and the screen saver's state. Restacking
// goes over the toolkit's own connection, in order with its requests (a window is created
// there before we restack it). Notices come over a connection of our own: an event mask is
// per connection, and the toolkit rewrites its own mask on the root as it likes.
#include "platform/window_stack.h"
#include "platform/x11/xcb_reply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace trundle::platform {

namespace {

using x11::Reply;
using x11::take;

// Creates the atom if the server does not have it yet, so XCB_ATOM_NONE comes back only when the
// request fails. Each call waits for a round trip.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_generic_error_t* e = nullptr;
    auto r = take(xcb_intern_atom_reply(
                      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), &e),
                  e);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Keeps two layers of pets in place: top ones above other programs' windows, bottom ones just
// above the desktop. Property notices on watch_ lead through notice() and scheduleRestack() to
// restack(), which reads the present order over c_ and moves windows only if a pet is out of its
// range. keep() takes the direct way to restack().
class Stacker {
  public:
    Stacker() {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        c_ = x11 ? x11->connection() : nullptr;
        if (!c_) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        stacking_ = atom(c_, "_NET_CLIENT_LIST_STACKING");
        clientList_ = atom(c_, "_NET_CLIENT_LIST");
        windowType_ = atom(c_, "_NET_WM_WINDOW_TYPE");
        desktopType_ = atom(c_, "_NET_WM_WINDOW_TYPE_DESKTOP");
        watch_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(watch_)) return;
        // The window manager announces each change of the stacking on the root.
        const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_change_window_attributes(watch_, root_, XCB_CW_EVENT_MASK, mask);
        const xcb_query_extension_reply_t* saver =
            xcb_get_extension_data(watch_, &xcb_screensaver_id);
        if (saver && saver->present) {
            saverEvent_ = static_cast<uint8_t>(saver->first_event + XCB_SCREENSAVER_NOTIFY);
            hasSaver_ = true;
            // Notices are selected before the state is queried, so a change between the two still
            // arrives as an event instead of being lost.
            xcb_screensaver_select_input(watch_, root_, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
            xcb_generic_error_t* e = nullptr;
            if (auto info = take(xcb_screensaver_query_info_reply(
                                     watch_, xcb_screensaver_query_info(watch_, root_), &e),
                                 e)) {
                saverOn_ = isOn(info->state);
            }
        }
        xcb_flush(watch_);
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(watch_), QSocketNotifier::Read,
                                        qGuiApp);
        QObject::connect(notifier_, &QSocketNotifier::activated, qGuiApp, [this] { readNotices(); });
        // Waiting for a reply also pulls events off the socket into xcb's own queue. The notifier
        // watches the socket alone, so without this call those events would wait until something
        // else arrived.
        readNotices();  // any that came in with the replies above
        // Set last, so that any early return above leaves it false and stacker() hands out null.
        ready_ = true;
    }

    bool ready() const { return ready_; }
    bool saverOn() const { return saverOn_; }

    // A window has one entry; calling again changes its layer but not its place in the list. That
    // place matters, since chain() stacks the windows of a layer in list order, the first lowest.
    void keep(xcb_window_t w, bool bottom) {
        auto it = std::find_if(pets_.begin(), pets_.end(), [&](auto& p) { return p.first == w; });
        if (it == pets_.end())
            pets_.push_back({w, bottom});
        else
            it->second = bottom;
        restack();
    }

    // Takes the application's ordinary windows, not pets. restack() looks up their frames and
    // keeps top pets from being anchored above them.
    void own(xcb_window_t w) { own_.insert(w); }

    // Drops the window from both lists without restacking. An id left behind could later match a
    // new window.
    void forget(xcb_window_t w) {
        std::erase_if(pets_, [&](auto& p) { return p.first == w; });
        own_.erase(w);
    }

    // Holds one callback; a new one replaces the old. It is not called with the present state, so
    // read saverOn() for that.
    void watch(std::function<void(bool)> changed) { watcher_ = std::move(changed); }

    // Empties the queue, since events that xcb has already buffered would not wake the notifier
    // again. The events are allocated by xcb and must be freed here.
    void readNotices() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(watch_)) {
            notice(event);
            std::free(event);
        }
    }

    void notice(xcb_generic_event_t* event) {
        // The top bit marks an event sent by another client with SendEvent. Masking it lets both
        // kinds compare alike: 156 becomes 28, which is PropertyNotify.
        uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_PROPERTY_NOTIFY) {
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (p->window == root_ && (p->atom == stacking_ || p->atom == clientList_))
                scheduleRestack();
        } else if (hasSaver_ && kind == saverEvent_) {
            auto* n = reinterpret_cast<xcb_screensaver_notify_event_t*>(event);
            bool on = isOn(n->state);
            // The watcher hears of changes only. Going from ON to CYCLE leaves the flag true and
            // is not reported.
            if (on != saverOn_) {
                saverOn_ = on;
                if (watcher_) watcher_(on);
            }
        }
    }

    void scheduleRestack() {
        // A burst of changes costs one restack, after the window manager has finished.
        if (scheduled_ || pets_.empty()) return;
        scheduled_ = true;
        // The application as context keeps the timer from firing once it is destroyed. The flag
        // drops before the restack, so a later notice can schedule the next one.
        QTimer::singleShot(0, qGuiApp, [this] {
            scheduled_ = false;
            restack();
        });
    }

    void restack();

  private:
    static bool isOn(uint8_t state) {
        return state == XCB_SCREENSAVER_STATE_ON || state == XCB_SCREENSAVER_STATE_CYCLE;
    }
    xcb_window_t topLevelOf(xcb_window_t w);
    xcb_window_t desktopWindow();
    void chain(const std::vector<xcb_window_t>& windows, xcb_window_t sibling);

    xcb_connection_t* c_ = nullptr;      // the toolkit's
    xcb_connection_t* watch_ = nullptr;  // ours, for notices
    QSocketNotifier* notifier_ = nullptr;
    bool ready_ = false;
    xcb_window_t root_ = 0;
    xcb_atom_t stacking_ = XCB_ATOM_NONE, clientList_ = XCB_ATOM_NONE,
               windowType_ = XCB_ATOM_NONE, desktopType_ = XCB_ATOM_NONE;
    bool hasSaver_ = false, saverOn_ = false;
    uint8_t saverEvent_ = 0;
    bool scheduled_ = false;
    std::vector<std::pair<xcb_window_t, bool>> pets_;  // window, bottom layer
    std::unordered_set<xcb_window_t> own_;
    std::function<void(bool)> watcher_;
};

// Climbs one parent per round trip. For a client in an inner frame in an outer frame, the third
// query finds the root as parent and the outer frame is returned. A window that has gone, or one
// nested more than eight levels deep, gives 0.
xcb_window_t Stacker::topLevelOf(xcb_window_t w) {
    // A managed window sits inside its frame (sometimes a frame within a frame); the frame
    // is the child of the root that is stacked.
    for (int depth = 0; depth < 8 && w; ++depth) {
        xcb_generic_error_t* e = nullptr;
        auto t = take(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), &e), e);
        if (!t) return 0;
        if (t->parent == root_ || t->parent == 0) return w;
        w = t->parent;
    }
    return 0;
}

// Finds the first client whose type list contains the desktop type and returns its top-level
// window, or 0 if there is none. The result can then be compared with the root's children in
// restack().
xcb_window_t Stacker::desktopWindow() {
    if (desktopType_ == XCB_ATOM_NONE) return 0;
    xcb_generic_error_t* e = nullptr;
    auto list = take(xcb_get_property_reply(
                         c_, xcb_get_property(c_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 4096),
                         &e),
                     e);
    if (!list || list->format != 32) return 0;
    auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    int n = xcb_get_property_value_length(list.get()) / 4;
    // All requests go out before the first reply is awaited, so a long client list costs about one
    // round trip instead of one per window.
    std::vector<xcb_get_property_cookie_t> cookies;
    for (int i = 0; i < n; ++i)
        cookies.push_back(xcb_get_property(c_, 0, ids[i], windowType_, XCB_ATOM_ATOM, 0, 16));
    xcb_window_t found = 0;
    for (int i = 0; i < n; ++i) {
        auto t = take(xcb_get_property_reply(c_, cookies[i], &e), e);
        // The loop runs on after a match, because a reply that nobody collects would stay in xcb's
        // memory.
        if (found || !t || t->format != 32) continue;
        auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(t.get()));
        int m = xcb_get_property_value_length(t.get()) / 4;
        if (std::find(types, types + m, desktopType_) != types + m) found = ids[i];
    }
    return found ? topLevelOf(found) : 0;
}

// The list order becomes the order from bottom to top: {A, B} above S gives S, A, B. Without a
// sibling A drops to the bottom and B goes right above it.
void Stacker::chain(const std::vector<xcb_window_t>& windows, xcb_window_t sibling) {
    // The first goes right above the sibling (to the very bottom without one), each next
    // one right above the one before.
    for (xcb_window_t w : windows) {
        if (sibling) {
            const uint32_t v[] = {sibling, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 v);
        } else {
            const uint32_t v[] = {XCB_STACK_MODE_BELOW};
            xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, v);
        }
        sibling = w;
    }
}

// Works on indexes into the root's children, where a higher index is nearer the top. It first
// finds the limits between which each layer must lie, then checks the pets against them, and sends
// requests only for a layer that has a pet outside.
void Stacker::restack() {
    if (!c_ || pets_.empty()) return;
    xcb_generic_error_t* e = nullptr;
    auto tree = take(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), &e), e);
    if (!tree) return;
    // This array lies inside the tree reply, so tree must outlive each use of kids.
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());  // bottom to top
    std::vector<xcb_get_window_attributes_cookie_t> cookies(n);
    for (int i = 0; i < n; ++i) cookies[i] = xcb_get_window_attributes(c_, kids[i]);
    std::vector<bool> managed(n, false);
    for (int i = 0; i < n; ++i) {
        auto a = take(xcb_get_window_attributes_reply(c_, cookies[i], &e), e);
        // Pets are override-redirect and so never count as managed. Unmapped windows cover nothing
        // and are left out, as is a window that vanished after the tree was read.
        managed[i] = a && !a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    std::unordered_set<xcb_window_t> ownFrames;
    for (xcb_window_t w : own_)
        if (xcb_window_t f = topLevelOf(w)) ownFrames.insert(f);
    xcb_window_t desktop = desktopWindow();

    std::unordered_map<xcb_window_t, int> at;
    for (int i = 0; i < n; ++i) at[kids[i]] = i;
    // The start values stand for "no such window": any index is above -1 and below n, so a missing
    // limit never fails a check below.
    int topAnchor = -1, lowestCover = n, desktopAt = -1;
    // Take desktop, bottom pet, another program's window, top pet, our menu, at 0 to 4. Then
    // desktopAt is 0, topAnchor and lowestCover are 2, and ownLowest becomes 4. The bottom pet at
    // 1 lies between 0 and 2, the top pet at 3 between 2 and 4, so nothing moves. If the other
    // window is raised to the top, topAnchor becomes 4 and the top pet, now at 2, fails its check.
    for (int i = 0; i < n; ++i) {
        if (kids[i] == desktop) desktopAt = i;
        if (!managed[i] || kids[i] == desktop) continue;
        if (!ownFrames.count(kids[i])) topAnchor = i;
        lowestCover = std::min(lowestCover, i);
    }
    // Our own managed windows (the menu, the panel) above the others' stay above the top pets.
    const int anchor = std::max(topAnchor, desktopAt);
    // Only our windows above the anchor set this limit. One that lies below another program's
    // window cannot also be above the top pets.
    int ownLowest = n;
    for (int i = anchor + 1; i < n; ++i)
        if (managed[i] && ownFrames.count(kids[i])) ownLowest = std::min(ownLowest, i);
    std::vector<xcb_window_t> top, bottom;
    bool topOk = true, bottomOk = true;
    for (auto [w, isBottom] : pets_) {
        auto it = at.find(w);
        if (it == at.end()) continue;  // not created yet, or gone
        if (isBottom) {
            bottom.push_back(w);
            bottomOk = bottomOk && it->second < lowestCover && it->second > desktopAt;
        } else {
            top.push_back(w);
            topOk = topOk && it->second > anchor && it->second < ownLowest;
        }
    }
    if (!topOk && !top.empty()) {
        if (anchor >= 0) {
            chain(top, kids[anchor]);
        } else if (ownLowest < n) {
            // Nothing of the others' to stay above: right under our own windows.
            const uint32_t v[] = {kids[ownLowest], XCB_STACK_MODE_BELOW};
            xcb_configure_window(c_, top.front(),
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, v);
            // The first pet is now right under our lowest window, and the others go between the
            // two: pets A and B with menu M end up as A, B, M.
            chain({top.begin() + 1, top.end()}, top.front());
        } else {
            // No managed window: the top of the stack will do.
            for (xcb_window_t w : top) {
                const uint32_t v[] = {XCB_STACK_MODE_ABOVE};
                xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, v);
            }
        }
    }
    // Without a desktop window the sibling is 0, and chain() starts from the bottom of the stack.
    if (!bottomOk) chain(bottom, desktop);
    if (!topOk || !bottomOk) xcb_flush(c_);
}

// The static is set on the first call and never tried again. A call before the application object
// exists would leave it null for good, so create the application first.
Stacker* stacker() {
    static Stacker* s = qGuiApp ? new Stacker() : nullptr;  // lives as long as the application
    return s && s->ready() ? s : nullptr;
}

}  // namespace

bool selfStackedWindows() {
    return stacker() != nullptr;
}

void keepInLayer(std::uintptr_t window, bool bottom) {
    if (Stacker* s = stacker()) s->keep(static_cast<xcb_window_t>(window), bottom);
}

void restackLayers() {
    if (Stacker* s = stacker()) s->restack();
}

void noteOwnWindow(std::uintptr_t window) {
    if (Stacker* s = stacker()) s->own(static_cast<xcb_window_t>(window));
}

void forgetWindow(std::uintptr_t window) {
    if (Stacker* s = stacker()) s->forget(static_cast<xcb_window_t>(window));
}

// Also false when there is no stacker or the server has no screen saver extension.
bool screenSaverActive() {
    Stacker* s = stacker();
    return s && s->saverOn();
}

// Without a stacker the callback is dropped and will not be called.
void watchScreenSaver(std::function<void(bool)> changed) {
    if (Stacker* s = stacker()) s->watch(std::move(changed));
}

}  // namespace trundle::platform
