/*
 * Watches for what should hide, pause or inform the pets and puts it on the bus. Timers drive
 * three loops: reminders, the causes for hiding, and the window list; listen() sets up the first,
 * start() the other two and the hotkeys. Host answers arrive through callbacks that update flags
 * and lead to syncHidden() or offerWindows(). The settings record belongs to the controller and is
 * edited in place. Host-query and hotkey callbacks hold a weak copy of alive_ and give up once it
 * has expired.
 */
#include "roles/monitors.h"

#include "core/screen_saver.h"
#include "core/shortcuts.h"
#include "roles/controller.h"
#include "model/events.h"

#include <algorithm>

namespace trundle {

namespace {

// Host queries go through the asynchronous call so a slow answer never blocks the GUI
// thread; a missing table counts as a failure.
void ask(const RoleEnv& env, const std::string& command, CommandTable::Done done) {
    // Answers at once, inside the call, so callers must have set their state before asking.
    if (!env.commands) return done(CommandResult::fail("sin órdenes"));
    env.commands->call(command, Json::object(), std::move(done));
}

}  // namespace

Monitors::Monitors(Controller& controller, std::function<void()> rebuildTray)
    : controller_(controller), rebuildTray_(std::move(rebuildTray)) {}

Monitors::~Monitors() {
    if (Timers* timers = controller_.env().timers)
        for (auto id : timers_) timers->cancel(id);
    // The handlers point at this object.
    if (saver_) saver_->onChange(nullptr);
    if (shortcuts_ && shortcuts_->available()) shortcuts_->unregisterAll();
}

void Monitors::listen() {
    RoleEnv& env = controller_.env();
    if (env.timers) {
        timers_.push_back(env.timers->every(REMINDER_CHECK_MS, [this] {
            checkReminders();
            broadcastReminders();
        }));
    }
    controller_.bus().listen(events::REMINDERS_REQUEST, [this](const Json&) {
        checkReminders();
        broadcastReminders();
    });
    controller_.bus().listen(events::SETTINGS,
                             [this](const Json& payload) { onSettings(payload); });
}

void Monitors::start(GlobalShortcuts* shortcuts) {
    RoleEnv& env = controller_.env();
    shortcuts_ = shortcuts;
    if (env.timers) timers_.push_back(env.timers->every(HIDING_POLL_MS, [this] { pollHiding(); }));
    applyShortcuts();
    if (env.timers) timers_.push_back(env.timers->every(WINDOW_POLL_MS, [this] { pollWindows(); }));
}

void Monitors::watchScreenSaver(ScreenSaver* saver) {
    if (saver_) saver_->onChange(nullptr);
    saver_ = saver;
    if (!saver_) return;
    // The saver's notice comes at once, so the pets are gone before the next hiding poll.
    saver_->onChange([this] {
        bool now = saver_->active();
        if (now == saverActive_) return;
        saverActive_ = now;
        syncHidden();
    });
    // Picks up a saver that was already active before the handler was set.
    saverActive_ = saver_->active();
    if (saverActive_) syncHidden();
}

void Monitors::checkReminders() {
    const Settings& s = controller_.settings();
    std::vector<std::string> labels;
    for (const auto& e : controller_.roster()) labels.push_back(e.label);
    std::vector<ReminderShown> shown;
    RoleEnv& env = controller_.env();
    // The qualified name reaches the free function, which the member of the same name hides.
    bool changed = trundle::checkReminders(reminderState_, s.reminders, env.wall->nowMs(),
                                           s.paused || s.hidden, labels, *env.random, shown);
    for (const auto& r : shown)
        controller_.bus().emit(events::REMIND, Json{{"label", r.label}, {"text", r.text}});
    if (changed) broadcastReminders();
}

void Monitors::broadcastReminders() {
    controller_.bus().emit(events::REMINDERS_STATE, remindersStateJson(reminderState_));
}

void Monitors::broadcastSettings() {
    controller_.bus().emit(events::SETTINGS, settingsToJson(controller_.settings()));
}

void Monitors::syncHidden() {
    Settings& s = controller_.settings();
    // Any single cause hides the pets and they return only when all four are false: leaving
    // fullscreen while userHidden_ is set keeps them hidden.
    bool wanted = fullscreenNow_ || userHidden_ || appHidden_ || saverActive_;
    // While hidden the record goes out on every poll, so another role's record with
    // `hidden` false is overruled within one poll.
    if (wanted || wanted != s.hidden) {
        s.hidden = wanted;
        broadcastSettings();
    }
}

void Monitors::setPaused(bool value) {
    controller_.settings().paused = value;
    broadcastSettings();
    if (rebuildTray_) rebuildTray_();
}

void Monitors::applyShortcuts() {
    if (!shortcuts_ || !shortcuts_->available()) return;
    // Starts from nothing, so switching hotkeys off leaves none registered and switching them on
    // does not register a combination twice.
    shortcuts_->unregisterAll();
    if (!controller_.settings().hotkeys) return;
    std::weak_ptr<int> alive = alive_;
    auto onPause = [this, alive](bool pressed) {
        if (!pressed || alive.expired()) return;
        setPaused(!controller_.settings().paused);
    };
    auto onHide = [this, alive](bool pressed) {
        if (!pressed || alive.expired()) return;
        userHidden_ = !userHidden_;
        syncHidden();
    };
    const std::pair<const char*, GlobalShortcuts::Handler> keys[] = {{PAUSE_HOTKEY, onPause},
                                                                     {HIDE_HOTKEY, onHide}};
    for (const auto& [combo, handler] : keys) {
        std::string error;
        // A combination that cannot be registered is logged and the loop goes on to the next.
        if (!shortcuts_->registerHotkey(combo, handler, error)) {
            controller_.env().logger()("No se pudo registrar el atajo",
                                       std::string(combo) + ": " + error);
        }
    }
}

void Monitors::onSettings(const Json& payload) {
    Settings& s = controller_.settings();
    // Kept from before the merge, so the shortcuts are registered anew only when that setting
    // really changed.
    bool hotkeysBefore = s.hotkeys;
    mergeSettings(s, payload);
    checkReminders();
    if (s.hotkeys != hotkeysBefore) applyShortcuts();
    if (rebuildTray_) rebuildTray_();
}

void Monitors::pollHiding() {
    std::weak_ptr<int> alive = alive_;
    if (saver_) {
        saverActive_ = saver_->active();
        saver_->refresh();
    }
    // With the option off no fullscreen query is made, but the chain still goes on to
    // askForegroundApp(), whose end is the syncHidden() call that makes the poll take effect.
    if (!controller_.settings().hideOnFullscreen) {
        fullscreenNow_ = false;
        askForegroundApp();
        return;
    }
    ask(controller_.env(), "fullscreen_app_active", [this, alive](CommandResult r) {
        if (alive.expired()) return;
        // A failed or non-boolean answer counts as no fullscreen app, so an error cannot keep the
        // pets hidden for this cause.
        fullscreenNow_ = !r.failed() && r.value.is_boolean() && r.value.get<bool>();
        askForegroundApp();
    });
}

void Monitors::askForegroundApp() {
    if (controller_.settings().hideApps.empty()) {
        appHidden_ = false;
        syncHidden();
        return;
    }
    std::weak_ptr<int> alive = alive_;
    ask(controller_.env(), "foreground_app", [this, alive](CommandResult r) {
        if (alive.expired()) return;
        // Set from the answer, not cleared before asking, so a hotkey meanwhile sees the last
        // state.
        const auto& apps = controller_.settings().hideApps;
        appHidden_ = !r.failed() && r.value.is_string() &&
                     std::find(apps.begin(), apps.end(), r.value.get<std::string>()) != apps.end();
        syncHidden();
    });
}

void Monitors::pollWindows() {
    const Settings& s = controller_.settings();
    if (controller_.roster().empty() || s.paused || s.hidden) return;
    // An empty list replaces the last one sent, so the pets are told of no windows once the option
    // is off.
    if (!s.walkOnWindows) return offerWindows(Json::array());
    // At most one query is in flight: a poll that finds the previous one unanswered is skipped, so
    // slow answers do not pile up.
    if (windowsAsked_) return;
    windowsAsked_ = true;
    std::weak_ptr<int> alive = alive_;
    ask(controller_.env(), "list_windows", [this, alive](CommandResult r) {
        if (alive.expired()) return;
        windowsAsked_ = false;
        offerWindows(!r.failed() && r.value.is_array() ? r.value : Json::array());
    });
}

void Monitors::offerWindows(const Json& list) {
    std::string text = dumpJson(list);
    double now = controller_.env().clock->now();
    // An unchanged list is dropped until more than WINDOWS_RESEND_MS has passed since the last one
    // sent; the resend also reaches pets that joined meanwhile. A changed list goes out at once,
    // whatever the time.
    if (text == lastWindowsJson_ && now - lastWindowsSentAt_ <= WINDOWS_RESEND_MS) return;
    lastWindowsJson_ = std::move(text);
    lastWindowsSentAt_ = now;
    controller_.bus().emit(events::WINDOWS, list);
}

}  // namespace trundle
