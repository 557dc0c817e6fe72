// Global shortcuts on Windows: RegisterHotKey for the GUI thread (no window), so WM_HOTKEY
// arrives as a thread message that the shell hands to nativeEvent(). Windows reports only
// the press; MOD_NOREPEAT keeps a held key from repeating it.
#include "platform/hotkeys.h"

#include "platform/win/wide_text.h"

#include <windows.h>

#include <cstring>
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
    ~WinHotkeys() override { unregisterAll(); }

    bool available() const override { return true; }

    bool registerHotkey(const std::string& name, Handler handler, std::string& error) override {
        auto combo = parseKeyCombo(name);
        if (!combo) {
            error = "combinación no válida";
            return false;
        }
        int id = nextId_++;
        if (!RegisterHotKey(nullptr, id, modifiersOf(*combo), virtualKeyOf(combo->key))) {
            error = lastErrorText(GetLastError());
            return false;
        }
        hotkeys_.push_back({id, *combo, std::move(handler)});
        return true;
    }

    void unregisterAll() override {
        for (const auto& h : hotkeys_) UnregisterHotKey(nullptr, h.id);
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

    bool nativeEvent(const char* eventType, void* message) override {
        // Thread messages come through the event dispatcher, window messages through the
        // window procedure; ours has no window, but accept both names.
        bool windowsMessage = std::strcmp(eventType, "windows_dispatcher_MSG") == 0 ||
                              std::strcmp(eventType, "windows_generic_MSG") == 0;
        if (!windowsMessage || !message) return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_HOTKEY || msg->hwnd != nullptr) return false;
        for (const auto& h : hotkeys_) {
            if (h.id != static_cast<int>(msg->wParam)) continue;
            Handler handler = h.handler;  // the handler may change the registrations
            if (handler) handler(true);
            return true;
        }
        return false;
    }

  private:
    struct Hotkey {
        int id;
        KeyCombo combo;
        Handler handler;
    };
    int nextId_ = 1;
    std::vector<Hotkey> hotkeys_;
};

}  // namespace

std::unique_ptr<NativeHotkeys> createNativeHotkeys() {
    return std::make_unique<WinHotkeys>();
}

}  // namespace trundle::platform
