// Global shortcuts on X11: key grabs on the root window over a connection of our own, so the
// presses come to us and not to Qt's event queue. Each combination is grabbed four times,
// with and without NumLock and CapsLock, since X matches modifiers exactly.
#include "platform/hotkeys.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace trundle::platform {

namespace {

// The modifier bits that tell combinations apart. CapsLock and the pointer-button bits, which X
// also reports in an event's state, are left out.
constexpr std::uint16_t RELEVANT_MODS = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                        XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                        XCB_MOD_MASK_5;

// The table is indexed by the core protocol's error code, so its order matters: 10 gives
// "BadAccess (10)", the answer when another client already holds a grab, while 0 or anything from
// 12 up gives only the number.
std::string xErrorText(const xcb_generic_error_t* e) {
    static const char* const names[] = {"",          "BadRequest",  "BadValue",  "BadWindow",
                                        "BadPixmap", "BadAtom",     "BadCursor", "BadFont",
                                        "BadMatch",  "BadDrawable", "BadAccess", "BadAlloc"};
    std::string code = std::to_string(e->error_code);
    if (e->error_code < std::size(names) && e->error_code > 0)
        return std::string(names[e->error_code]) + " (" + code + ")";
    return "error X " + code;
}

// Returns false so that a caller can store the reason and fail in one return statement.
bool fail(std::string& error, std::string why) {
    error = std::move(why);
    return false;
}

// Nothing is validated here: the key must be one character, or a letter followed by a function key
// number. "F5" reads 5 after the letter, and XK_F1 + 4 is XK_F5.
xcb_keysym_t keysymOf(const std::string& key) {
    if (key.size() == 1) {
        // Letters are grabbed by their lower-case keysym, the one on the key's first level.
        char c = key[0];
        return (c >= 'A' && c <= 'Z') ? static_cast<xcb_keysym_t>(c - 'A' + 'a')
                                      : static_cast<xcb_keysym_t>(c);
    }
    return XK_F1 + static_cast<xcb_keysym_t>(std::atoi(key.c_str() + 1) - 1);
}

// Owns the connection, the key symbol table and the list of held grabs. registerHotkey adds to the
// list, processPending drains the events behind eventFd, and dispatch matches each key event
// against the list.
class X11Hotkeys final : public NativeHotkeys {
  public:
    X11Hotkeys() {
        int screen = 0;
        conn_ = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(conn_)) return;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        // Walks to the display's default screen, since grabs are made on that screen's root window
        // only.
        for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return;
        root_ = it.data->root;
        syms_ = xcb_key_symbols_alloc(conn_);
    }
    ~X11Hotkeys() override {
        // The symbol table refers to the connection, so it is freed first. xcb_connect returns an
        // object even when it fails, and that one must be disconnected too.
        if (syms_) xcb_key_symbols_free(syms_);
        if (conn_) xcb_disconnect(conn_);
    }

    // syms_ is set last in the constructor, so it also vouches for root_. The connection is asked
    // each time because it can break later.
    bool available() const override { return syms_ && !xcb_connection_has_error(conn_); }

    bool registerHotkey(const std::string& name, Handler handler, std::string& error) override {
        if (!available()) return fail(error, "sin conexión con el servidor X");
        auto combo = parseKeyCombo(name);
        if (!combo) return fail(error, "combinación no válida");
        // Must run before modsOf and lockVariants, which use the masks it reads.
        readModifierMasks();
        Grab grab{*combo, modsOf(*combo), {}, std::move(handler)};
        // Several keys may produce the same keysym, so each of their keycodes is grabbed.
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms_, keysymOf(combo->key))) {
            for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c) grab.codes.push_back(*c);
            std::free(codes);
        }
        if (grab.codes.empty()) return fail(error, "ninguna tecla produce " + combo->key);

        // All requests are queued before any result is awaited: two keycodes with four lock
        // variants make eight grabs, without eight separate waits.
        std::vector<xcb_void_cookie_t> cookies;
        for (auto code : grab.codes) {
            for (auto extra : lockVariants()) {
                cookies.push_back(xcb_grab_key_checked(conn_, 1, root_, grab.mods | extra, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        std::string failure;
        // Every cookie is checked even after a failure, so that no error stays stored in the
        // connection. Only the first one is reported.
        for (auto cookie : cookies) {
            if (xcb_generic_error_t* e = xcb_request_check(conn_, cookie)) {
                if (failure.empty()) failure = xErrorText(e);
                std::free(e);
            }
        }
        if (!failure.empty()) {
            // Part of the grabs may have succeeded; a half-held combination is worse than none.
            ungrab(grab);
            xcb_flush(conn_);
            return fail(error, failure);
        }
        grabs_.push_back(std::move(grab));
        return true;
    }

    // On a broken connection only the list is cleared, as the server drops the grabs of a client
    // that is gone.
    void unregisterAll() override {
        if (!available()) {
            grabs_.clear();
            return;
        }
        for (const auto& g : grabs_) ungrab(g);
        xcb_flush(conn_);
        grabs_.clear();
    }

    // Compares parsed combinations rather than text, so different spellings match if they parse
    // alike.
    bool isRegistered(const std::string& name) const override {
        auto combo = parseKeyCombo(name);
        if (!combo) return false;
        for (const auto& g : grabs_)
            if (g.combo == *combo) return true;
        return false;
    }

    int eventFd() const override { return available() ? xcb_get_file_descriptor(conn_) : -1; }

    void processPending() override {
        if (!available()) return;
        // The events are collected first because a release has to be compared with the event after
        // it. They are freed only after the loop, since it still points into them.
        std::vector<xcb_generic_event_t*> events;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) events.push_back(ev);
        for (std::size_t i = 0; i < events.size(); ++i) {
            // The mask removes the top bit, which marks events sent by another client.
            std::uint8_t type = events[i]->response_type & 0x7f;
            if (type == XCB_MAPPING_NOTIFY) {
                xcb_refresh_keyboard_mapping(
                    syms_, reinterpret_cast<xcb_mapping_notify_event_t*>(events[i]));
                continue;
            }
            if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) continue;
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(events[i]);
            // Auto-repeat sends a release and a press with the same time: a held key is one press.
            if (type == XCB_KEY_RELEASE && i + 1 < events.size() &&
                (events[i + 1]->response_type & 0x7f) == XCB_KEY_PRESS) {
                auto* next = reinterpret_cast<xcb_key_press_event_t*>(events[i + 1]);
                if (next->detail == key->detail && next->time == key->time) {
                    // Skips the paired press as well, so the handler hears neither half of the
                    // repeat.
                    ++i;
                    continue;
                }
            }
            dispatch(key->detail, key->state, type == XCB_KEY_PRESS);
        }
        for (auto* ev : events) std::free(ev);
    }

    bool nativeEvent(const char*, void*) override { return false; }

  private:
    struct Grab {
        KeyCombo combo;
        std::uint16_t mods = 0;
        std::vector<xcb_keycode_t> codes;
        Handler handler;
    };

    // Which modifier bits carry Alt, Super and NumLock on this server (Mod1, Mod4, Mod2 usually).
    void readModifierMasks() {
        // These defaults stand if the server gives no reply.
        altMask_ = XCB_MOD_MASK_1, superMask_ = XCB_MOD_MASK_4, numMask_ = XCB_MOD_MASK_2;
        auto* reply =
            xcb_get_modifier_mapping_reply(conn_, xcb_get_modifier_mapping(conn_), nullptr);
        if (!reply) return;
        xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        int perMod = reply->keycodes_per_modifier;
        auto maskOf = [&](xcb_keysym_t sym, std::uint16_t fallback) -> std::uint16_t {
            for (int mod = 3; mod < 8; ++mod) {  // Mod1..Mod5
                for (int k = 0; k < perMod; ++k) {
                    // The reply has one row of perMod keycodes per modifier, with 0 for an unused
                    // slot. With perMod 2, Mod4 is row 6, entries 12 and 13, and its mask is 1 <<
                    // 6 = 64.
                    xcb_keycode_t code = codes[mod * perMod + k];
                    if (code && xcb_key_symbols_get_keysym(syms_, code, 0) == sym)
                        return std::uint16_t(1u << mod);
                }
            }
            return fallback;
        };
        altMask_ = maskOf(XK_Alt_L, XCB_MOD_MASK_1);
        superMask_ = maskOf(XK_Super_L, XCB_MOD_MASK_4);
        numMask_ = maskOf(XK_Num_Lock, XCB_MOD_MASK_2);
        std::free(reply);
    }

    std::uint16_t modsOf(const KeyCombo& c) const {
        std::uint16_t m = 0;
        if (c.control) m |= XCB_MOD_MASK_CONTROL;
        if (c.shift) m |= XCB_MOD_MASK_SHIFT;
        if (c.alt) m |= altMask_;
        if (c.super) m |= superMask_;
        return m;
    }

    // With NumLock on Mod2 the variants are 0, 0x02, 0x10 and 0x12. Grabbing and ungrabbing both
    // go through this list, so they cover the same set.
    std::vector<std::uint16_t> lockVariants() const {
        std::vector<std::uint16_t> v{0, XCB_MOD_MASK_LOCK};
        if (numMask_ != XCB_MOD_MASK_LOCK)
            v.insert(v.end(), {numMask_, std::uint16_t(numMask_ | XCB_MOD_MASK_LOCK)});
        return v;
    }

    void ungrab(const Grab& g) {
        for (auto code : g.codes)
            for (auto extra : lockVariants()) xcb_ungrab_key(conn_, code, root_, g.mods | extra);
    }

    void dispatch(xcb_keycode_t code, std::uint16_t state, bool pressed) {
        // Ctrl+Shift pressed with NumLock on arrives as 0x15; removing 0x10 leaves 0x05, which
        // equals the stored mods.
        std::uint16_t mods = state & RELEVANT_MODS & ~(XCB_MOD_MASK_LOCK | numMask_);
        for (const auto& g : grabs_) {
            bool ours =
                g.mods == mods && std::find(g.codes.begin(), g.codes.end(), code) != g.codes.end();
            if (!ours) continue;
            Handler handler = g.handler;  // the handler may change the grabs
            if (handler) handler(pressed);
            // Stops at the first match; going on would use an iterator the handler may have
            // invalidated.
            return;
        }
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* syms_ = nullptr;
    std::uint16_t altMask_ = XCB_MOD_MASK_1;
    std::uint16_t superMask_ = XCB_MOD_MASK_4;
    std::uint16_t numMask_ = XCB_MOD_MASK_2;
    std::vector<Grab> grabs_;
};

}  // namespace

std::unique_ptr<NativeHotkeys> createNativeHotkeys() {
    return std::make_unique<X11Hotkeys>();
}

}  // namespace trundle::platform
