// Desktop queries on Windows: top-level windows in EnumWindows order (topmost first).
#include "platform/desktop.h"

#include "platform/win/wide_text.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace trundle::platform {

namespace {

bool isCloaked(HWND hwnd) {
    DWORD cloaked = 0;
    // A failed query counts as not cloaked.
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_CLOAKED, &cloaked, sizeof cloaked))) return false;
    return cloaked != 0;
}

// Gives 0 when the window has gone in the meantime, since pid then keeps its initial value.
DWORD processOf(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

bool isShellWindow(HWND hwnd) {
    wchar_t cls[65] = {};
    int n = GetClassNameW(hwnd, cls, 65);
    // A window whose class cannot be read is treated as an ordinary one.
    if (n <= 0) return false;
    std::string name = toUtf8(std::wstring_view(cls, static_cast<size_t>(n)));
    return name == "Progman" || name == "WorkerW" || name == "Shell_TrayWnd" ||
           name == "Shell_SecondaryTrayWnd";
}

std::optional<std::string> processName(DWORD pid) {
    // The limited right is enough to read the image path and is granted for more processes than
    // the full query right, elevated ones among them.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return std::nullopt;
    wchar_t path[520];
    // Counts characters: the buffer's room going in, the path's length without the NUL coming out.
    // A path that does not fit leaves the application without a name.
    DWORD size = 520;
    BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok) return std::nullopt;
    std::wstring_view full(path, size);
    // C:\Tools\Editor.EXE becomes editor.exe.
    auto slash = full.rfind(L'\\');
    std::wstring_view last = slash == std::wstring_view::npos ? full : full.substr(slash + 1);
    return toUtf8(lowerCase(last));
}

// Called by EnumWindows for each top-level window, with listWindows' vector in param. Skipped
// windows return TRUE as well, because FALSE would end the enumeration.
BOOL CALLBACK collectFrame(HWND hwnd, LPARAM param) {
    auto& out = *reinterpret_cast<std::vector<WindowFrame>*>(param);
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd) || IsZoomed(hwnd)) return TRUE;
    LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    if (ex & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT)) return TRUE;
    if (processOf(hwnd) == GetCurrentProcessId()) return TRUE;
    // Cloaked windows, such as those on another virtual desktop, still report themselves as
    // visible, so IsWindowVisible alone would let a pet stand on something unseen.
    if (isCloaked(hwnd) || isShellWindow(hwnd)) return TRUE;
    // The DWM bounds leave out the invisible resize border that GetWindowRect includes, so a pet
    // stands on the visible edge. GetWindowRect is asked only when DWM fails.
    RECT r{};
    if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r)) &&
        !GetWindowRect(hwnd, &r)) {
        return TRUE;
    }
    // Coordinates may be negative on a monitor left of the primary one: -1200 to -1040 is 160 wide
    // and just passes.
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w < MIN_PLATFORM_W || h < MIN_PLATFORM_H) return TRUE;
    out.push_back(
        {static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(hwnd)), r.left, r.top, w, h});
    return TRUE;
}

BOOL CALLBACK collectApp(HWND hwnd, LPARAM param) {
    auto& out = *reinterpret_cast<std::vector<std::string>*>(param);
    if (!IsWindowVisible(hwnd) || GetWindowTextLengthW(hwnd) == 0) return TRUE;
    if (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    if (isCloaked(hwnd)) return TRUE;
    DWORD pid = processOf(hwnd);
    if (pid == 0 || pid == GetCurrentProcessId()) return TRUE;
    auto name = processName(pid);
    if (!name) return TRUE;
    // Compared with the lower-cased name from processName, so new entries must be lower case.
    // Explorer's folder windows are left out along with the shell's own.
    static const char* const shellHosts[] = {"explorer.exe", "applicationframehost.exe",
                                             "textinputhost.exe", "searchhost.exe",
                                             "systemsettings.exe"};
    for (const char* host : shellHosts) {
        if (*name == host) return TRUE;
    }
    out.push_back(std::move(*name));
    return TRUE;
}

}  // namespace

std::vector<WindowFrame> listWindows() {
    std::vector<WindowFrame> out;
    // A failing enumeration ends early; what was collected is kept.
    EnumWindows(collectFrame, reinterpret_cast<LPARAM>(&out));
    return out;
}

bool fullscreenAppActive() {
    QUERY_USER_NOTIFICATION_STATE state{};
    // A failed query counts as no full-screen application.
    if (FAILED(SHQueryUserNotificationState(&state))) return false;
    return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
           state == QUNS_PRESENTATION_MODE;
}

std::optional<std::string> foregroundApp() {
    HWND hwnd = GetForegroundWindow();
    if (!hwnd) return std::nullopt;
    DWORD pid = processOf(hwnd);
    if (pid == 0 || pid == GetCurrentProcessId()) return std::nullopt;
    return processName(pid);
}

std::vector<std::string> openApps() {
    std::vector<std::string> names;
    EnumWindows(collectApp, reinterpret_cast<LPARAM>(&names));
    // std::string compares as unsigned bytes, which is UTF-8 byte order.
    std::sort(names.begin(), names.end());
    // unique removes only neighbouring repeats, so the sort must come first: an application with
    // three windows was collected three times and stays once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace trundle::platform
