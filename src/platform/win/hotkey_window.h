// A message-only window that owns the program's RegisterHotKey registrations. WM_HOTKEY then
// goes to this window's procedure through DispatchMessage, which every modal loop calls (a
// menu, a window being dragged, a message box): a thread message (no window) is dropped there.
#pragma once

#include <windows.h>

#include <functional>

namespace trundle::platform {

class HotkeyWindow {
  public:
    using Handler = std::function<void(int id)>;

    // `pressed` is called with the registration's id for every WM_HOTKEY the window receives.
    explicit HotkeyWindow(Handler pressed);
    ~HotkeyWindow();
    HotkeyWindow(const HotkeyWindow&) = delete;
    HotkeyWindow& operator=(const HotkeyWindow&) = delete;

    // Null when the window could not be made (then every registration fails).
    HWND handle() const { return hwnd_; }
    // RegisterHotKey on this window; false leaves GetLastError() for the caller.
    bool add(int id, UINT modifiers, UINT virtualKey);
    void remove(int id);

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    Handler pressed_;
    HWND hwnd_ = nullptr;
};

}  // namespace trundle::platform
