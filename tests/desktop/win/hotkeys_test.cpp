// Global shortcuts on Windows: registrations live on a message-only window, and a press reaches
// its handler through plain DispatchMessage, the only thing a modal loop does with messages.
#include "platform/hotkeys.h"
#include "platform/win/hotkey_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace trundle::platform {
namespace {

// What a modal loop (a menu, a window being dragged) does: no filters, no thread messages.
void pumpLikeAModalLoop() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

HWND hotkeyWindow() {
    return FindWindowExW(HWND_MESSAGE, nullptr, L"TrundlingsHotkeys", nullptr);
}

TEST(HotkeyWindow, IsMessageOnlyAndDispatchesItsPressesById) {
    std::vector<int> pressed;
    HotkeyWindow window([&](int id) { pressed.push_back(id); });
    ASSERT_NE(window.handle(), nullptr);
    // Only message-only windows are found under HWND_MESSAGE.
    EXPECT_EQ(hotkeyWindow(), window.handle());
    EXPECT_NE(GetAncestor(window.handle(), GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    ASSERT_TRUE(window.add(7, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, VK_F9));

    PostMessageW(window.handle(), WM_HOTKEY, 7, MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F9));
    PostMessageW(window.handle(), WM_USER, 7, 0);  // not a press
    pumpLikeAModalLoop();
    EXPECT_EQ(pressed, std::vector<int>{7});
}

TEST(HotkeyWindow, ACombinationHeldElsewhereIsRefusedAndFreedWithItsWindow) {
    {
        HotkeyWindow first({});
        ASSERT_TRUE(first.add(1, MOD_CONTROL | MOD_SHIFT, VK_F10));
        HotkeyWindow second({});
        EXPECT_FALSE(second.add(1, MOD_CONTROL | MOD_SHIFT, VK_F10));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
        first.remove(1);
        EXPECT_TRUE(second.add(1, MOD_CONTROL | MOD_SHIFT, VK_F10));
    }
    // Both windows are gone, and with them every registration.
    HotkeyWindow third({});
    EXPECT_TRUE(third.add(2, MOD_CONTROL | MOD_SHIFT, VK_F10));
}

TEST(NativeHotkeys, PressesReachTheirHandlersWithoutTheEventFilter) {
    auto hotkeys = createNativeHotkeys();
    std::vector<std::string> calls;
    std::string error;
    ASSERT_TRUE(hotkeys->registerHotkey("Control+Alt+P", [&](bool) { calls.push_back("P"); }, error))
        << error;
    ASSERT_TRUE(hotkeys->registerHotkey("Shift+F12", [&](bool) { calls.push_back("F12"); }, error))
        << error;
    EXPECT_TRUE(hotkeys->isRegistered("ctrl+alt+p"));
    // The same combination twice is the system's refusal, with its text.
    EXPECT_FALSE(hotkeys->registerHotkey("Alt+Control+P", [](bool) {}, error));
    EXPECT_FALSE(error.empty());

    HWND window = hotkeyWindow();
    ASSERT_NE(window, nullptr);
    // Registrations are numbered from 1 in order; a stray id is ignored.
    PostMessageW(window, WM_HOTKEY, 2, 0);
    PostMessageW(window, WM_HOTKEY, 99, 0);
    PostMessageW(window, WM_HOTKEY, 1, 0);
    pumpLikeAModalLoop();
    EXPECT_EQ(calls, (std::vector<std::string>{"F12", "P"}));

    // A thread message is not ours any more, and the filter passes everything on.
    MSG thread = {};
    thread.message = WM_HOTKEY;
    thread.wParam = 1;
    EXPECT_FALSE(hotkeys->nativeEvent("windows_generic_MSG", &thread));

    hotkeys->unregisterAll();
    EXPECT_FALSE(hotkeys->isRegistered("Control+Alt+P"));
    PostMessageW(window, WM_HOTKEY, 1, 0);
    pumpLikeAModalLoop();
    EXPECT_EQ(calls.size(), 2u);
    // Freed: another window may take the combination now.
    HotkeyWindow other({});
    EXPECT_TRUE(other.add(1, MOD_CONTROL | MOD_ALT, 'P'));
}

}  // namespace
}  // namespace trundle::platform
