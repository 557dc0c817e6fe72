/*
 * Routes WM_HOTKEY from a message-only window to the stored handler. The constructor saves `this`
 * in the window's user data before it swaps in the class's own procedure, which reads the pointer
 * back for each message. If the window could not be made, hwnd_ stays null and the other methods
 * check for that.
 */
#include "platform/win/hotkey_window.h"

namespace trundle::platform {

namespace {

const wchar_t* const CLASS_NAME = L"TrundlingsHotkeys";

// The static initialiser runs once, so a failed registration (atom 0) is remembered and not tried
// again.
ATOM windowClass() {
    static ATOM atom = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;  // replaced per window once `this` is stored
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = CLASS_NAME;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

}  // namespace

HotkeyWindow::HotkeyWindow(Handler pressed) : pressed_(std::move(pressed)) {
    if (!windowClass()) return;
    hwnd_ = CreateWindowExW(0, CLASS_NAME, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HotkeyWindow::procedure));
}

HotkeyWindow::~HotkeyWindow() {
    if (!hwnd_) return;
    // DestroyWindow still sends messages to `procedure`; a zero pointer keeps it from using this
    // object during destruction.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);  // releases the window's registrations too
}

bool HotkeyWindow::add(int id, UINT modifiers, UINT virtualKey) {
    if (!hwnd_) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return RegisterHotKey(hwnd_, id, modifiers, virtualKey) != 0;
}

void HotkeyWindow::remove(int id) {
    if (hwnd_) UnregisterHotKey(hwnd_, id);
}

LRESULT CALLBACK HotkeyWindow::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HotkeyWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_HOTKEY && self) {
        // For WM_HOTKEY, wParam carries the id that was given to RegisterHotKey.
        if (self->pressed_) self->pressed_(static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace trundle::platform
