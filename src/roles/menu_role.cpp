/*
 * Shows the context menu for one pet at a time and reports the choice. A menu-show event fills
 * target_ and anchor_, then the theme, the entries, the measured size and the position are set
 * before the window is shown. The view calls back through handlers for choosing, dismissing and
 * group toggles, the last of which measures and places again from the same anchor_. env_.window
 * must exist by the time show() runs.
 */
#include "roles/menu_role.h"

#include "model/events.h"

#include <algorithm>
#include <exception>

namespace trundle {

namespace {

// The area from the payload; without a usable one, the work area of the monitor under the
// pointer (or the first monitor), so the menu still lands on screen.
MenuArea areaOf(const Json& payload, const RoleEnv& env, double x, double y) {
    const Json* a = member(payload, "area");
    if (a && isRecord(*a)) {
        auto l = numberAt(*a, "left"), t = numberAt(*a, "top");
        auto r = numberAt(*a, "right"), b = numberAt(*a, "bottom");
        if (l && t && r && b) return {*l, *t, *r, *b};
    }
    // An empty area at the pointer makes placeMenu put the top-left corner exactly there: at x 300
    // and width 200, opening left would give 100, but the area's left edge of 300 wins.
    if (!env.desktop) return {x, y, x, y};
    auto monitors = env.desktop->monitors();
    if (monitors.empty()) return {x, y, x, y};
    auto it = std::find_if(monitors.begin(), monitors.end(), [&](const MonitorInfo& m) {
        return x >= m.bounds.x && x < m.bounds.right() && y >= m.bounds.y && y < m.bounds.bottom();
    });
    const RectI& w = (it == monitors.end() ? monitors.front() : *it).workArea;
    return {double(w.x), double(w.y), double(w.right()), double(w.bottom())};
}

}  // namespace

MenuRole::MenuRole(RoleEnv& env, MenuView& view)
    : env_(env), view_(view), bus_(*env.bus), dpr_(env.window ? env.window->dpr() : 1.0) {
    if (dpr_ <= 0) dpr_ = 1.0;
    view_.setHandlers({
        [this](const std::string& id) { choose(id); },
        [this] {
            try {
                place();
            } catch (const std::exception&) {
                // A failed re-placing after a group toggle leaves the menu where it was.
            }
        },
        [this] { pointerLeft(); },
        [this] { cancelHideTimer(); },
        [this] { hide(); },
    });
    bus_.listen(events::MENU_SHOW, [this](const Json& payload) { show(payload); });
}

// Both the timer and the view hold callbacks to this object, so neither may keep one past it.
MenuRole::~MenuRole() {
    cancelHideTimer();
    view_.setHandlers({});
}

void MenuRole::show(const Json& payload) {
    if (!isRecord(payload)) return;
    target_ = stringAt(payload, "label").value_or("");
    double x = numberAt(payload, "x").value_or(0);
    double y = numberAt(payload, "y").value_or(0);
    anchor_ = {x, y, areaOf(payload, env_, x, y)};
    // A countdown started for the previous menu would otherwise hide this one.
    cancelHideTimer();
    applyMenuTheme();
    render(payload.value("items", Json::array()));
    place();
    env_.window->show();
    env_.window->focus();
}

void MenuRole::render(const Json& items) {
    view_.render(menuEntries(items));
}

void MenuRole::place() {
    // An area 1000 px high at dpr 2 allows 450 logical pixels; a root of 100 by 450 then becomes a
    // window of 200 by 900 px.
    MenuSize size = view_.measure(menuMaxHeight(anchor_.area, dpr_));
    RectI p = placeMenu(anchor_, size.w, size.h, dpr_);
    env_.window->setSize(p.w, p.h);
    env_.window->setPosition(p.x, p.y);
}

void MenuRole::choose(const std::string& id) {
    Json action = Json::object();
    action["label"] = target_;
    action["id"] = id;
    bus_.emit(events::MENU_ACTION, std::move(action));
    hide();
}

void MenuRole::hide() {
    cancelHideTimer();
    try {
        env_.window->hide();
    } catch (const std::exception&) {
        // Hiding is best effort.
    }
}

std::string MenuRole::applyMenuTheme() {
    std::optional<std::string> stored;
    try {
        stored = env_.store->get(THEME_KEY);
    } catch (const std::exception&) {
        stored.reset();
    }
    std::string theme = themeOrDefault(stored);
    if (theme == "glass") {
        // While the theme is glass, a failed effect is tried again at the next show, because
        // glassOn_ stays false; once on, it is not set again. glassOff_ makes applyTheme use the
        // solid variant.
        if (!glassOn_) {
            bool ok = false;
            try {
                ok = view_.setAcrylic(menuAcrylicTint(view_.prefersDark()));
            } catch (const std::exception&) {
                ok = false;
            }
            glassOn_ = ok;
            glassOff_ = !ok;
        } else {
            glassOff_ = false;
        }
    } else {
        glassOff_ = false;
        if (glassOn_) {
            try {
                view_.clearAcrylic();
            } catch (const std::exception&) {
                // Removing the effect is best effort; it counts as off either way.
            }
            glassOn_ = false;
        }
    }
    view_.applyTheme(theme, theme == "glass" && glassOff_);
    if (theme == "pixel") {
        try {
            view_.loadThemeFont(theme);
        } catch (const std::exception&) {
            // The fallback fonts of the theme stand in.
        }
    }
    return theme;
}

void MenuRole::cancelHideTimer() {
    if (hideTimer_ != 0) env_.timers->cancel(hideTimer_);
    hideTimer_ = 0;
}

void MenuRole::pointerLeft() {
    cancelHideTimer();
    hideTimer_ = env_.timers->after(MENU_HIDE_DELAY_MS, [this] {
        // Cleared first: the timer has fired, so hide() must not cancel its spent id.
        hideTimer_ = 0;
        hide();
    });
}

std::unique_ptr<MenuRole> runMenu(RoleEnv& env, MenuView& view) {
    return std::make_unique<MenuRole>(env, view);
}

}  // namespace trundle
