/*
 * Switches a window's translucent backdrop through two separate mechanisms: an accent policy set
 * by a user32 function looked up at run time, and the system backdrop attribute of DWM. Each
 * setter turns off the other mechanism before using its own, and clearBackdrop turns off both.
 * Null or dead window handles are refused first.
 */
#include "platform/window_effects.h"

#include <dwmapi.h>
#include <windows.h>

namespace trundle::platform {

namespace {

// The accent API of user32 is exported but not declared in the SDK headers.
enum AccentState { ACCENT_DISABLED = 0, ACCENT_ENABLE_ACRYLICBLURBEHIND = 4 };

// user32 reads this struct by its memory layout, so the order and size of the fields must stay as
// they are.
struct AccentPolicy {
    int state;
    int flags;
    DWORD gradientColor;  // AABBGGRR
    int animationId;
};

struct CompositionAttributeData {
    int attribute;  // WCA_ACCENT_POLICY
    PVOID data;
    SIZE_T size;
};

constexpr int WCA_ACCENT_POLICY = 19;
constexpr DWORD DWMWA_SYSTEMBACKDROP_TYPE_ID = 38;
constexpr int DWMSBT_NONE = 1;
constexpr int DWMSBT_MAINWINDOW = 2;  // mica

using SetCompositionFn = BOOL(WINAPI*)(HWND, CompositionAttributeData*);

SetCompositionFn compositionFunction() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    // GetProcAddress gives null where user32 lacks the function; applyAccent then returns false.
    return reinterpret_cast<SetCompositionFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetWindowCompositionAttribute")));
}

bool applyAccent(HWND hwnd, int state, DWORD color) {
    SetCompositionFn set = compositionFunction();
    if (!set) return false;
    AccentPolicy policy{state, 2, color, 0};
    // data only points at policy, so policy has to outlive the call below.
    CompositionAttributeData data{WCA_ACCENT_POLICY, &policy, sizeof(policy)};
    return set(hwnd, &data) != FALSE;
}

}  // namespace

bool windowEffectsAvailable() {
    BOOL composed = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed;
}

bool setAcrylic(std::uintptr_t window, int r, int g, int b, int a) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!hwnd || !IsWindow(hwnd)) return false;
    // A system backdrop chosen elsewhere would cover the accent; ask for none first.
    int none = DWMSBT_NONE;
    // The result is ignored: a system that does not know this attribute refuses it, and the accent
    // can still be tried.
    DwmSetWindowAttribute(hwnd, DWMWA_SYSTEMBACKDROP_TYPE_ID, &none, sizeof(none));
    // Red goes in the low byte: r=0x11, g=0x22, b=0x33, a=0x80 gives 0x80332211. The masks keep an
    // oversized value out of the neighbouring channel, so 256 becomes 0.
    DWORD color = (DWORD(a & 0xFF) << 24) | (DWORD(b & 0xFF) << 16) | (DWORD(g & 0xFF) << 8) |
                  DWORD(r & 0xFF);
    return applyAccent(hwnd, ACCENT_ENABLE_ACRYLICBLURBEHIND, color);
}

bool setMica(std::uintptr_t window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!hwnd || !IsWindow(hwnd)) return false;
    applyAccent(hwnd, ACCENT_DISABLED, 0);
    // Mica shows through the client area only where the frame is extended into it.
    MARGINS all{-1, -1, -1, -1};
    DwmExtendFrameIntoClientArea(hwnd, &all);
    int mica = DWMSBT_MAINWINDOW;
    // Only this call decides the result; the accent reset and the frame extension above may fail
    // unnoticed.
    return SUCCEEDED(
        DwmSetWindowAttribute(hwnd, DWMWA_SYSTEMBACKDROP_TYPE_ID, &mica, sizeof(mica)));
}

void clearBackdrop(std::uintptr_t window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!hwnd || !IsWindow(hwnd)) return;
    applyAccent(hwnd, ACCENT_DISABLED, 0);
    int none = DWMSBT_NONE;
    DwmSetWindowAttribute(hwnd, DWMWA_SYSTEMBACKDROP_TYPE_ID, &none, sizeof(none));
}

}  // namespace trundle::platform
