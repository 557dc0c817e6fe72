// The settings view's change handlers: each edits the panel's Settings in place, then saves
// and broadcasts as its row asks. The widgets only show the record and call these.
#pragma once

#include "core/bus.h"
#include "core/loop.h"
#include "panel/panel_context.h"
#include "panel/settings_rules.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trundle::panel {

inline constexpr double BROADCAST_THROTTLE_MS = 80;
inline constexpr double SHORTCUT_CHECK_DELAY_MS = 600;
inline constexpr const char* PAUSE_COMBO = "Control+Alt+P";

// The rows' fields: sliders, switches and choices are addressed by their Settings name.
class SettingsEditor {
  public:
    explicit SettingsEditor(PanelContext& ctx);
    ~SettingsEditor();
    SettingsEditor(const SettingsEditor&) = delete;
    SettingsEditor& operator=(const SettingsEditor&) = delete;

    // --- sliders: "size", "speed", "opacity", "soundVolume", "maxPets"
    static Range rangeOf(const std::string& field);
    double sliderValue(const std::string& field) const;
    // A movement: writes the value and asks for a throttled broadcast.
    void moveSlider(const std::string& field, double value);
    // The movement is done (release or a key step): save and broadcast at once.
    void commitSlider();
    // At most one trundle:settings pending; it carries the record as it is when it fires.
    void sendSettings();

    // --- switches
    bool switchValue(const std::string& field) const;
    void setSwitch(const std::string& field, bool on);
    // --- choices: "startWith", "activity", "layer", "chatter", "monitor"
    std::string choiceValue(const std::string& field) const;
    void setChoice(const std::string& field, const std::string& value);

    // Size, speed and opacity back to 1; saved, broadcast, redrawn and announced.
    void resetLook();
    void testSound();

    // --- the shortcut check: `note` receives the switch's note text ("" empties it)
    void checkShortcut(std::function<void(const std::string& note)> note);

    // --- programs that hide the pets; the returned text is the note line
    std::string addApp(const std::string& typed);
    void removeApp(const std::string& name);
    // The open-programs choices: the empty pick first, then open programs not yet chosen.
    void loadOpenApps(std::function<void(std::vector<Choice>)> done);

    // --- autostart: the answer is none when it could not be read
    void readAutostart(std::function<void(std::optional<bool>)> done);
    // done(state to show, note text)
    void setAutostart(bool on, std::function<void(bool, const std::string&)> done);

    // --- reminders; texts for the add buttons are keys of the catalogue
    std::string addReminder(const std::string& textKey, int every);
    void toggleReminder(const std::string& id);
    // The text to show in the box after the commit (the new or the stored one).
    std::string commitReminderText(const std::string& id, const std::string& typed);
    std::string commitReminderPeriod(const std::string& id, const std::string& typed);
    void removeReminder(const std::string& id);

    // Countdowns: `paint` is called on each tick and each trundle:reminders-state while shown.
    // `owner` tells the shown page apart: a page replaced after its successor was drawn
    // hides nothing.
    void showReminders(std::function<void()> paint, const void* owner = nullptr);
    void hideReminders();
    void hideReminders(const void* owner);
    Countdown countdownOf(const Reminder& r) const;
    bool ticking() const { return tick_ != 0; }

    // --- the per-character dialog
    double characterValue(const std::string& id, const std::string& field) const;
    void moveCharacterSlider(const std::string& id, const std::string& field, double value);
    void resetCharacter(const std::string& id);
    // However the dialog closes: save and broadcast.
    void closeCharacterDialog();

    // Monitors as the platform lists them (physical corners and sizes).
    std::vector<Choice> monitorChoices() const;

  private:
    void saveAndBroadcast();
    Reminder* reminder(const std::string& id);

    PanelContext& ctx_;
    RoleBus bus_;
    Timers::Id pending_ = 0;
    Timers::Id tick_ = 0;
    Timers::Id shortcutTimer_ = 0;
    std::map<std::string, double> nextAt_;
    bool stateKnown_ = false;
    std::function<void()> paint_;
    const void* owner_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trundle::panel
