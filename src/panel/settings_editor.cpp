/*
 * Applies the settings page's edits to the one Settings record the context points at, then passes
 * them on in two ways. Slider movement writes the record and schedules a throttled broadcast, and
 * the commit that ends the movement saves it; other edits mostly save and broadcast at once.
 * Command answers, the shortcut check and the reminder tick arrive later through callbacks wrapped
 * in guarded(), so they do nothing once the editor is gone. Reminder countdowns combine the record
 * with the times last received on the bus and are repainted once a second while shown.
 */
#include "panel/settings_editor.h"

#include "core/commands.h"
#include "core/shortcuts.h"
#include "model/events.h"

#include <algorithm>
#include <cmath>

namespace trundle::panel {

namespace {

// Runs `fn` only while the owner of `alive` exists (answers and timers may come late).
template <class Fn>
auto guarded(const std::shared_ptr<bool>& alive, Fn fn) {
    // The weak pointer does not keep the editor alive; it expires when the editor's alive_ is
    // destroyed. Only the editor is watched, so whatever else `fn` captured must stay usable on
    // its own.
    return [weak = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) mutable {
        if (weak.lock()) fn(std::forward<decltype(args)>(args)...);
    };
}

// Reads a loosely typed answer as a yes or no: 0, "" and null are false, while other numbers,
// non-empty strings (even "false"), arrays and objects are true.
bool truthy(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.is_null();
}

}  // namespace

// Keeps a reference to `ctx`, which must outlive the editor: the destructor still reaches the
// timers through it.
SettingsEditor::SettingsEditor(PanelContext& ctx) : ctx_(ctx), bus_(*ctx.env->bus) {
    bus_.listen(events::REMINDERS_STATE, [this](const Json& payload) {
        // Each message replaces the whole map, so a reminder absent from it, or sent with a time
        // that is not finite, goes back to the waiting text.
        nextAt_.clear();
        if (payload.is_object()) {
            for (const auto& [id, at] : payload.items()) {
                if (isFiniteNumber(at)) nextAt_[id] = at.get<double>();
            }
        }
        stateKnown_ = true;
        if (paint_) paint_();
    });
}

// An id of 0 means no timer. Command answers still under way are not cancelled here; guarded()
// drops those.
SettingsEditor::~SettingsEditor() {
    Timers& timers = *ctx_.env->timers;
    for (Timers::Id id : {pending_, tick_, shortcutTimer_}) {
        if (id) timers.cancel(id);
    }
}

void SettingsEditor::saveAndBroadcast() {
    ctx_.save();
    ctx_.broadcast();
}

// An unknown name gets the size range here and the size in sliderValue(), whereas moveSlider()
// leaves the record alone and sends nothing.
Range SettingsEditor::rangeOf(const std::string& field) {
    if (field == "speed") return SPEED_RANGE;
    if (field == "opacity") return OPACITY_RANGE;
    if (field == "soundVolume") return SOUND_RANGE;
    if (field == "maxPets") return MAX_PETS_RANGE;
    return SIZE_RANGE;
}

double SettingsEditor::sliderValue(const std::string& field) const {
    const Settings& s = *ctx_.settings;
    if (field == "speed") return s.speed;
    if (field == "opacity") return s.opacity;
    if (field == "soundVolume") return s.soundVolume;
    if (field == "maxPets") return s.maxPets;
    return s.size;
}

void SettingsEditor::moveSlider(const std::string& field, double value) {
    Settings& s = *ctx_.settings;
    double v = snapToStep(value, rangeOf(field));
    if (field == "size") s.size = v;
    else if (field == "speed") s.speed = v;
    else if (field == "opacity") s.opacity = v;
    else if (field == "soundVolume") s.soundVolume = v;
    else if (field == "maxPets") {
        // The snapped value is still a double, so it is rounded rather than cut: 4.9999 becomes 5,
        // not 4.
        s.maxPets = static_cast<int>(std::lround(v));
        if (ctx_.refreshCards) ctx_.refreshCards();
    } else {
        return;
    }
    sendSettings();
}

// This is where a slider's value gets saved. sendSettings() only broadcasts, so a movement without
// a commit stays unsaved until some other edit saves the record.
void SettingsEditor::commitSlider() {
    // The commit sends the record as it is now, so a throttled send still waiting would only
    // repeat it.
    if (pending_) ctx_.env->timers->cancel(pending_), pending_ = 0;
    saveAndBroadcast();
}

void SettingsEditor::sendSettings() {
    // A waiting send is left to run, not restarted, so a long drag still broadcasts along the way.
    // Movements at 0, 30 and 70 ms give one broadcast at about 80 ms with the value from 70 ms;
    // one at 90 ms schedules the next for about 170 ms.
    if (pending_) return;
    pending_ = ctx_.env->timers->after(BROADCAST_THROTTLE_MS, guarded(alive_, [this] {
                                           // Cleared before the broadcast so that a change made
                                           // during it can schedule a send of its own.
                                           pending_ = 0;
                                           ctx_.broadcast();
                                       }));
}

bool SettingsEditor::switchValue(const std::string& field) const {
    const Settings& s = *ctx_.settings;
    if (field == "walkOnWindows") return s.walkOnWindows;
    if (field == "climb") return s.abilities.climb;
    if (field == "split") return s.abilities.split;
    if (field == "follow") return s.abilities.follow;
    if (field == "social") return s.social;
    if (field == "sounds") return s.sounds;
    if (field == "saver") return s.saver;
    if (field == "effects") return s.effects;
    if (field == "paused") return s.paused;
    if (field == "hideOnFullscreen") return s.hideOnFullscreen;
    if (field == "hotkeys") return s.hotkeys;
    return false;
}

// Three kinds of switch: "paused" is handed to the frame unsaved, "effects" is saved but not
// broadcast, and the rest are saved and broadcast. An unknown name changes nothing.
void SettingsEditor::setSwitch(const std::string& field, bool on) {
    Settings& s = *ctx_.settings;
    if (field == "paused") {
        // Never saved: pausing belongs to the frame, which broadcasts and redraws.
        if (ctx_.setPaused) ctx_.setPaused(on);
        return;
    }
    if (field == "effects") {
        // Only the panel draws effects, so nobody else needs to hear of it.
        s.effects = on;
        ctx_.save();
        if (ctx_.updateSky) ctx_.updateSky();
        return;
    }
    if (field == "climb" || field == "split" || field == "follow") {
        // The conditional below yields a reference to one field of the copy, so the assignment
        // sets just that ability and the other two keep their values.
        Abilities copy = s.abilities;
        (field == "climb" ? copy.climb : field == "split" ? copy.split : copy.follow) = on;
        s.abilities = copy;
    } else if (field == "walkOnWindows") {
        s.walkOnWindows = on;
    } else if (field == "social") {
        s.social = on;
    } else if (field == "sounds") {
        s.sounds = on;
    } else if (field == "saver") {
        s.saver = on;
    } else if (field == "hideOnFullscreen") {
        s.hideOnFullscreen = on;
    } else if (field == "hotkeys") {
        s.hotkeys = on;
    } else {
        return;
    }
    saveAndBroadcast();
    // Plays a sample when sounds are switched on, not when they are switched off. It comes after
    // the record is updated and saved.
    if (field == "sounds" && on && ctx_.playSound) ctx_.playSound("pet", s.soundVolume);
}

std::string SettingsEditor::choiceValue(const std::string& field) const {
    const Settings& s = *ctx_.settings;
    if (field == "startWith") return s.startWith;
    if (field == "activity") return s.activity;
    if (field == "layer") return s.layer;
    if (field == "chatter") return s.chatter;
    if (field == "monitor") return s.monitor;
    return {};
}

// The value is stored as given, without a check against the options on offer. An unknown field
// returns before anything is saved.
void SettingsEditor::setChoice(const std::string& field, const std::string& value) {
    Settings& s = *ctx_.settings;
    if (field == "startWith") s.startWith = value;
    else if (field == "activity") s.activity = value;
    else if (field == "layer") s.layer = value;
    else if (field == "chatter") s.chatter = value;
    else if (field == "monitor") s.monitor = value;
    else return;
    saveAndBroadcast();
}

void SettingsEditor::resetLook() {
    Settings& s = *ctx_.settings;
    s.size = SIZE_RANGE.def;
    s.speed = SPEED_RANGE.def;
    s.opacity = OPACITY_RANGE.def;
    saveAndBroadcast();
    // The values changed without the sliders being moved, so the view has to be drawn again from
    // the record.
    if (ctx_.renderView) ctx_.renderView();
    if (ctx_.announce) ctx_.announce(ctx_.t("set.resetDone"));
}

void SettingsEditor::testSound() {
    if (ctx_.playSound) ctx_.playSound("pet", ctx_.settings->soundVolume);
}

// Empties the note at once and may fill it 600 ms later. A new call cancels the waiting check, so
// quick toggling ends in one question about the last state, and with hotkeys off none is asked.
// `note` is kept until the timer fires and must remain callable until then.
void SettingsEditor::checkShortcut(std::function<void(const std::string&)> note) {
    note("");
    if (shortcutTimer_) ctx_.env->timers->cancel(shortcutTimer_), shortcutTimer_ = 0;
    if (!ctx_.settings->hotkeys) return;
    shortcutTimer_ =
        ctx_.env->timers->after(SHORTCUT_CHECK_DELAY_MS, guarded(alive_, [this, note] {
                                    shortcutTimer_ = 0;
                                    if (!ctx_.shortcuts) return;
                                    try {
                                        if (!ctx_.shortcuts->isRegistered(PAUSE_COMBO)) {
                                            note(ctx_.t("set.hotkeysFail"));
                                        }
                                    } catch (...) {
                                        // An unanswerable question shows nothing.
                                    }
                                }));
}

// Empty input and a name already listed change nothing and give no note, while a bad name or a
// full list is explained. Saving happens only when the list really grew.
std::string SettingsEditor::addApp(const std::string& typed) {
    Settings& s = *ctx_.settings;
    AppAddResult r = addHideApp(s.hideApps, typed);
    switch (r.outcome) {
        case AppAdd::Empty:
            return {};
        case AppAdd::Bad:
            return ctx_.t("apps.bad");
        case AppAdd::Full:
            return ctx_.t("apps.max");
        case AppAdd::Duplicate:
            return {};
        case AppAdd::Added:
            saveAndBroadcast();
            return {};
    }
    return {};
}

void SettingsEditor::removeApp(const std::string& name) {
    std::erase(ctx_.settings->hideApps, name);
    saveAndBroadcast();
}

// `done` gets at least the empty pick: a failed command or an answer that is not an array leaves
// it as the sole choice. Chosen programs are compared when the answer arrives, so one added in the
// meantime is left out too.
void SettingsEditor::loadOpenApps(std::function<void(std::vector<Choice>)> done) {
    ctx_.env->commands->call(
        "open_apps", Json::object(), guarded(alive_, [this, done](CommandResult r) {
            std::vector<Choice> choices{{"", ctx_.t("apps.pickOpen")}};
            if (!r.failed() && r.value.is_array()) {
                const auto& chosen = ctx_.settings->hideApps;
                for (const Json& name : r.value) {
                    if (!name.is_string()) continue;
                    std::string n = name.get<std::string>();
                    if (std::find(chosen.begin(), chosen.end(), n) != chosen.end()) continue;
                    choices.push_back({n, n});
                }
            }
            done(std::move(choices));
        }));
}

// A failed read is reported as none rather than false, so the caller can tell "off" from
// "unknown".
void SettingsEditor::readAutostart(std::function<void(std::optional<bool>)> done) {
    ctx_.env->commands->call("autostart_get", Json::object(),
                             guarded(alive_, [done](CommandResult r) {
                                 if (r.failed()) return done(std::nullopt);
                                 done(truthy(r.value));
                             }));
}

void SettingsEditor::setAutostart(bool on, std::function<void(bool, const std::string&)> done) {
    ctx_.env->commands->call("autostart_set", {{"enabled", on}},
                             guarded(alive_, [this, on, done](CommandResult r) {
                                 if (r.failed()) {
                                     // On failure the switch goes back to the opposite of what was
                                     // asked: a failed request to turn it on reports false, with
                                     // the reason in the note. The Settings record plays no part
                                     // in this.
                                     done(!on, ctx_.t("set.autostartFail", {{"why", r.error}}));
                                 } else {
                                     done(on, "");
                                 }
                             }));
}

// The pointer leads into the reminders vector, so adding or removing a reminder makes it invalid.
// Use it at once and don't store it.
Reminder* SettingsEditor::reminder(const std::string& id) {
    for (auto& r : ctx_.settings->reminders) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

// Returns the note to show, empty on success. The limit is tested before an id is drawn, so a
// refused add changes nothing. The text is looked up once and stored as plain text; the key is not
// kept. `every` is in minutes and is not range-checked here.
std::string SettingsEditor::addReminder(const std::string& textKey, int every) {
    auto& list = ctx_.settings->reminders;
    if (static_cast<int>(list.size()) >= MAX_REMINDERS) {
        return ctx_.t("rem.max", {{"n", std::to_string(MAX_REMINDERS)}});
    }
    Reminder r;
    r.id = newReminderId(*ctx_.env->random, [this](const std::string& id) { return reminder(id); });
    r.text = ctx_.t(textKey);
    r.every = every;
    r.on = true;
    list.push_back(std::move(r));
    saveAndBroadcast();
    return {};
}

void SettingsEditor::toggleReminder(const std::string& id) {
    if (Reminder* r = reminder(id)) {
        Reminder copy = *r;
        copy.on = !copy.on;
        *r = copy;
        saveAndBroadcast();
    }
}

// Returns what the box should show: the input itself for an unknown id, the stored text when the
// input is refused, otherwise the new text. The last return reads through `r` after the save, so
// saving must not add or remove reminders.
std::string SettingsEditor::commitReminderText(const std::string& id, const std::string& typed) {
    Reminder* r = reminder(id);
    if (!r) return typed;
    auto text = reminderTextOf(typed);
    if (!text) return r->text;
    Reminder copy = *r;
    copy.text = *text;
    *r = copy;
    saveAndBroadcast();
    return r->text;
}

// Works like commitReminderText(). With 30 stored, "7.5" is saved and shown as 8, while "0" or
// "abc" brings back 30 without saving.
std::string SettingsEditor::commitReminderPeriod(const std::string& id, const std::string& typed) {
    Reminder* r = reminder(id);
    if (!r) return typed;
    auto every = reminderPeriodOf(typed);
    if (!every) return std::to_string(r->every);
    Reminder copy = *r;
    copy.every = *every;
    *r = copy;
    saveAndBroadcast();
    return std::to_string(r->every);
}

void SettingsEditor::removeReminder(const std::string& id) {
    std::erase_if(ctx_.settings->reminders, [&](const Reminder& r) { return r.id == id; });
    saveAndBroadcast();
}

// Order matters: the old tick is cancelled first, or two would run side by side, and hiding also
// clears the owner, so the new one is set afterwards. The first paint uses the times already
// known, and fresh ones are requested last, when `paint_` is in place for the answer.
void SettingsEditor::showReminders(std::function<void()> paint, const void* owner) {
    hideReminders();
    paint_ = std::move(paint);
    owner_ = owner;
    if (paint_) paint_();
    tick_ = ctx_.env->timers->every(1000, guarded(alive_, [this] {
                                        if (paint_) paint_();
                                    }));
    bus_.emit(events::REMINDERS_REQUEST);
}

void SettingsEditor::hideReminders() {
    if (tick_) ctx_.env->timers->cancel(tick_), tick_ = 0;
    paint_ = nullptr;
    owner_ = nullptr;
}

void SettingsEditor::hideReminders(const void* owner) {
    // If page B calls showReminders() before page A is torn down, `owner_` is already B and A's
    // late call leaves B's tick running.
    if (owner == owner_) hideReminders();
}

// A reminder with no received time passes none on, which shows as waiting. The times are
// wall-clock milliseconds, so they are compared with the wall clock and not with a timer's.
Countdown SettingsEditor::countdownOf(const Reminder& r) const {
    std::optional<double> next;
    if (auto it = nextAt_.find(r.id); it != nextAt_.end()) next = it->second;
    TextOf t = [this](const std::string& key, const Json& vars) { return ctx_.t(key, vars); };
    return reminderCountdown(r, next, ctx_.env->wall->nowMs(), ctx_.settings->paused, t);
}

double SettingsEditor::characterValue(const std::string& id, const std::string& field) const {
    return characterFactor(*ctx_.settings, id, field);
}

// `field` must be "size" or "speed": other names would take the size range here but land in the
// speed slot in setCharacterFactor(). The change is broadcast only; closeCharacterDialog() saves
// it.
void SettingsEditor::moveCharacterSlider(const std::string& id, const std::string& field,
                                         double value) {
    Range range = field == "speed" ? PER_CHARACTER_SPEED_RANGE : PER_CHARACTER_SIZE_RANGE;
    setCharacterFactor(*ctx_.settings, id, field, snapToStep(value, range));
    sendSettings();
}

void SettingsEditor::resetCharacter(const std::string& id) {
    removeCharacterEntry(*ctx_.settings, id);
    saveAndBroadcast();
}

void SettingsEditor::closeCharacterDialog() {
    // The throttle timer is shared with the main sliders. The broadcast below carries the whole
    // record, so it covers their waiting change as well.
    if (pending_) ctx_.env->timers->cancel(pending_), pending_ = 0;
    saveAndBroadcast();
}

// With no desktop, a failed query or fewer than two monitors, the result is the "auto" option
// alone.
std::vector<Choice> SettingsEditor::monitorChoices() const {
    std::vector<RectI> corners;
    try {
        if (ctx_.env->desktop) {
            for (const auto& m : ctx_.env->desktop->monitors()) corners.push_back(m.bounds);
        }
    } catch (...) {
        corners.clear();  // a failed question counts as no monitors
    }
    TextOf t = [this](const std::string& key, const Json& vars) { return ctx_.t(key, vars); };
    return monitorOptions(corners, t);
}

}  // namespace trundle::panel
