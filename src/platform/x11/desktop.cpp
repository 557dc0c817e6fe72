// Desktop queries on X11 through EWMH: the stacking list, window states, frame extents and
// process ids, each query one batch of requests.
#include "platform/desktop.h"

#include "platform/x11/process_name.h"
#include "platform/x11/xcb_session.h"

#include <unistd.h>
#include <algorithm>
#include <unordered_set>

namespace trundle::platform {

using x11::WindowFacts;
using x11::XcbSession;

namespace {

bool isOurs(const WindowFacts& f) {
    return f.pid == static_cast<std::uint32_t>(::getpid());
}

// Shell hosts that own windows without being applications a user would choose.
bool isShellHost(const std::string& name) {
    static const char* const hosts[] = {
        // Windows
        "explorer.exe", "applicationframehost.exe", "textinputhost.exe", "searchhost.exe",
        "systemsettings.exe",
        // Linux desktops: shells, panels, desktop-icon hosts, portals, input-method windows
        "gnome-shell", "plasmashell", "kwin_x11", "xfdesktop", "xfce4-panel", "lxpanel",
        "lxqt-panel", "mate-panel", "budgie-panel", "cinnamon", "nemo-desktop", "nautilus-desktop",
        "gnome-flashback", "xdg-desktop-portal", "xdg-desktop-portal-gtk",
        "xdg-desktop-portal-gnome", "xdg-desktop-portal-kde", "ibus-ui-gtk3", "ibus-extension-gtk3",
        "tint2", "plank"};
    return std::find(std::begin(hosts), std::end(hosts), name) != std::end(hosts);
}

constexpr unsigned LIST_WANTS = x11::WANT_GEOMETRY | x11::WANT_STATE | x11::WANT_TYPE |
                                x11::WANT_DESKTOP | x11::WANT_PID | x11::WANT_FRAME |
                                x11::WANT_INPUT_SHAPE;

}  // namespace

std::vector<WindowFrame> listWindows() {
    std::unique_lock<std::mutex> lock;
    XcbSession* x = XcbSession::acquire(lock);
    if (!x) return {};
    // Our own windows (the pets) are most of the list and never count: once seen they are
    // not asked about again. An id is only ever reused by the connection that made it, so a
    // remembered id stays ours. Guarded by the session's lock.
    static std::unordered_set<xcb_window_t> ours;
    std::vector<xcb_window_t> ids = x->clientsTopmostFirst();
    std::unordered_set<xcb_window_t> stillOurs;
    std::erase_if(ids, [&](xcb_window_t id) {
        if (!ours.count(id)) return false;
        stillOurs.insert(id);
        return true;
    });
    ours = std::move(stillOurs);  // closed windows are forgotten
    std::vector<WindowFrame> out;
    for (const WindowFacts& f : x->scan(ids, LIST_WANTS)) {
        if (isOurs(f)) {
            if (f.geometryOk) ours.insert(f.id);
            continue;
        }
        if (f.hidden || (f.maxVert && f.maxHorz)) continue;
        if (!f.ordinaryType || f.inputEmpty || f.onOtherDesktop || !f.geometryOk) continue;
        x11::Rect r = f.visibleFrame();
        if (r.w < MIN_PLATFORM_W || r.h < MIN_PLATFORM_H) continue;
        out.push_back({static_cast<std::int64_t>(f.id), r.x, r.y, r.w, r.h});
    }
    return out;
}

bool fullscreenAppActive() {
    std::unique_lock<std::mutex> lock;
    XcbSession* x = XcbSession::acquire(lock);
    if (!x) return false;
    xcb_window_t active = x->activeWindow();
    if (active == 0) return false;
    auto facts = x->scan({active}, LIST_WANTS);
    const WindowFacts& f = facts.front();
    // The desktop window covers a monitor without decorations too; only applications count.
    if (!f.geometryOk || f.hidden || !f.ordinaryType || isOurs(f)) return false;
    if (f.fullscreen) return true;
    x11::Rect r = f.visibleFrame();
    bool undecorated = f.frame[0] == 0 && f.frame[1] == 0 && f.frame[2] == 0 && f.frame[3] == 0;
    for (const x11::Rect& m : x->monitors()) {
        if (r.x == m.x && r.y == m.y && r.w == m.w && r.h == m.h && undecorated) return true;
    }
    return false;
}

std::optional<std::string> foregroundApp() {
    std::unique_lock<std::mutex> lock;
    XcbSession* x = XcbSession::acquire(lock);
    if (!x) return std::nullopt;
    xcb_window_t active = x->activeWindow();
    if (active == 0) return std::nullopt;
    const WindowFacts f = x->scan({active}, x11::WANT_PID).front();
    lock.unlock();
    if (f.pid == 0 || isOurs(f)) return std::nullopt;
    return x11::processName(f.pid);
}

std::vector<std::string> openApps() {
    std::unique_lock<std::mutex> lock;
    XcbSession* x = XcbSession::acquire(lock);
    if (!x) return {};
    auto facts =
        x->scan(x->clients(), x11::WANT_TYPE | x11::WANT_DESKTOP | x11::WANT_PID | x11::WANT_TITLE);
    lock.unlock();
    std::vector<std::string> names;
    for (const WindowFacts& f : facts) {
        // Minimised windows count here; managed clients are the "visible" ones.
        if (!f.titled || !f.ordinaryType || f.onOtherDesktop || f.pid == 0 || isOurs(f)) continue;
        auto name = x11::processName(f.pid);
        if (!name || isShellHost(*name)) continue;
        names.push_back(std::move(*name));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace trundle::platform
