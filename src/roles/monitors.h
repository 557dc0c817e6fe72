// The controller's background jobs for all pets at once: the reminder scheduler, the hiding
// poll, the global hotkeys for pause and hide, and the window-list poll. It also owns the
// pause switch. All of them act on the controller's own Settings record.
#pragma once

#include "core/json.h"
#include "core/loop.h"
#include "roles/reminders.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trundle {

class Controller;
class GlobalShortcuts;
class ScreenSaver;

inline constexpr double REMINDER_CHECK_MS = 10000;
inline constexpr double HIDING_POLL_MS = 1500;
inline constexpr double WINDOW_POLL_MS = 150;
// An unchanged window list is sent again after this long.
inline constexpr double WINDOWS_RESEND_MS = 1000;

inline constexpr const char* PAUSE_HOTKEY = "Control+Alt+P";
inline constexpr const char* HIDE_HOTKEY = "Control+Alt+H";

class Monitors {
  public:
    Monitors(Controller& controller, std::function<void()> rebuildTray);
    ~Monitors();
    Monitors(const Monitors&) = delete;
    Monitors& operator=(const Monitors&) = delete;

    // Start-up step 3: the reminder timer and the reminders-request and settings listeners.
    void listen();
    // Start-up step 7: the hiding poll, the hotkeys (none when `shortcuts` is null) and the
    // window-list poll.
    void start(GlobalShortcuts* shortcuts);
    // Hides the pets, as `hidden`, while the screen saver or lock is up (none: never).
    void watchScreenSaver(ScreenSaver* saver);

    void checkReminders();
    void broadcastReminders();
    void syncHidden();
    void setPaused(bool value);
    void applyShortcuts();

    const ReminderSchedule& reminderState() const { return reminderState_; }
    bool fullscreenNow() const { return fullscreenNow_; }
    bool userHidden() const { return userHidden_; }
    bool appHidden() const { return appHidden_; }
    bool saverActive() const { return saverActive_; }

  private:
    void onSettings(const Json& payload);
    void pollHiding();
    void askForegroundApp();
    void pollWindows();
    void offerWindows(const Json& list);
    void broadcastSettings();

    Controller& controller_;
    std::function<void()> rebuildTray_;
    GlobalShortcuts* shortcuts_ = nullptr;
    ReminderSchedule reminderState_;
    bool fullscreenNow_ = false;
    bool userHidden_ = false;
    bool appHidden_ = false;
    bool saverActive_ = false;
    ScreenSaver* saver_ = nullptr;
    std::string lastWindowsJson_;
    double lastWindowsSentAt_ = 0;
    bool windowsAsked_ = false;  // one list_windows request at a time
    std::vector<Timers::Id> timers_;
    // Answers and key presses that arrive after the monitors ended are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace trundle
