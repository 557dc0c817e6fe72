// Global shortcuts on Windows: RegisterHotKey on a message-only window of the GUI thread, so
// WM_HOTKEY reaches its window procedure even while a modal loop runs. Windows reports only
// the press; MOD_NOREPEAT keeps a held key from repeating it.
#include "platform/hotkeys.h"

#include "platform/win/hotkey_window.h"
#include "platform/win/wide_text.h"

#include <windows.h>

#include <vector>

namespace trundle::platform {

namespace {

UINT virtualKeyOf(const std::string& key) {
    if (key.size() == 1)
        return static_cast<UINT>(key[0]);  // 'A'..'Z' and '0'..'9' are their own codes
    return VK_F1 + static_cast<UINT>(std::stoi(key.substr(1)) - 1);
}

UINT modifiersOf(const KeyCombo& c) {
    UINT m = MOD_NOREPEAT;
    if (c.control) m |= MOD_CONTROL;
    if (c.alt) m |= MOD_ALT;
    if (c.shift) m |= MOD_SHIFT;
    if (c.super) m |= MOD_WIN;
    return m;
}

class WinHotkeys final : public NativeHotkeys {
  public:
    WinHotkeys() : window_([this](int id) { pressed(id); }) {}
    ~WinHotkeys() override { unregisterAll(); }

    bool available() const override { return true; }

    bool registerHotkey(const std::string& name, Handler handler, std::string& error) override {
        auto combo = parseKeyCombo(name);
        if (!combo) {
            error = "combinación no válida";
            return false;
        }
        int id = nextId_++;
        if (!window_.add(id, modifiersOf(*combo), virtualKeyOf(combo->key))) {
            error = lastErrorText(GetLastError());
            return false;
        }
        hotkeys_.push_back({id, *combo, std::move(handler)});
        return true;
    }

    void unregisterAll() override {
        for (const auto& h : hotkeys_) window_.remove(h.id);
        hotkeys_.clear();
    }

    bool isRegistered(const std::string& name) const override {
        auto combo = parseKeyCombo(name);
        if (!combo) return false;
        for (const auto& h : hotkeys_)
            if (h.combo == *combo) return true;
        return false;
    }

    int eventFd() const override { return -1; }
    void processPending() override {}

    // The window procedure receives the presses; nothing comes through the event filter.
    bool nativeEvent(const char*, void*) override { return false; }

  private:
    struct Hotkey {
        int id;
        KeyCombo combo;
        Handler handler;
    };
    void pressed(int id) {
        for (const auto& h : hotkeys_) {
            if (h.id != id) continue;
            Handler handler = h.handler;  // the handler may change the registrations
            if (handler) handler(true);
            return;
        }
    }

    int nextId_ = 1;
    std::vector<Hotkey> hotkeys_;
    HotkeyWindow window_;  // last: destroyed first, so no press arrives during teardown
};

}  // namespace

std::unique_ptr<NativeHotkeys> createNativeHotkeys() {
    return std::make_unique<WinHotkeys>();
}

}  // namespace trundle::platform
