/*
 * Turns a Settings record into JSON and back. One helper writes the preferences for both the full
 * payload and the stored form, so the two differ only in the pause and hide switches. There are
 * two ways back: loading runs parsed text through sanitizeSettings, while a merge changes a live
 * record field by field and checks types but not ranges. The small merge helpers leave their
 * target alone when the value is absent or of another type.
 */
#include "model/settings.h"

#include "core/store.h"

#include <algorithm>
#include <climits>

namespace trundle {

namespace {

Json rangeJson(const Range& r) {
    return Json{{"min", r.min}, {"max", r.max}, {"step", r.step}, {"default", r.def}};
}

template <std::size_t N>
Json rangesJson(const std::array<NamedRange, N>& table) {
    Json out = Json::object();
    for (const NamedRange& r : table) out[r.field] = rangeJson(r.range);
    return out;
}

Json remindersJson(const std::vector<Reminder>& reminders) {
    Json out = Json::array();
    for (const Reminder& r : reminders) {
        out.push_back(Json{{"id", r.id}, {"text", r.text}, {"every", r.every}, {"on", r.on}});
    }
    return out;
}

// An unset factor is left out rather than written as 1, so it is still unset when read back. An
// entry with neither factor becomes an empty object. If an id occurs twice, the later entry wins.
Json perCharacterJson(const std::vector<std::pair<std::string, CharacterFactors>>& entries) {
    Json out = Json::object();
    for (const auto& [id, f] : entries) {
        Json e = Json::object();
        if (f.size) e["size"] = *f.size;
        if (f.speed) e["speed"] = *f.speed;
        out[id] = e;
    }
    return out;
}

// The fields after paused and hidden, in record order.
void appendPreferences(Json& out, const Settings& s) {
    // Both JSON forms get their preferences here. A new Settings field needs a line here and one
    // in mergeSettings, or it is neither saved nor passed on.
    out["hideOnFullscreen"] = s.hideOnFullscreen;
    out["walkOnWindows"] = s.walkOnWindows;
    out["monitor"] = s.monitor;
    out["hotkeys"] = s.hotkeys;
    out["saver"] = s.saver;
    out["effects"] = s.effects;
    out["maxPets"] = s.maxPets;
    out["startWith"] = s.startWith;
    out["activity"] = s.activity;
    out["layer"] = s.layer;
    out["abilities"] = Json{
        {"climb", s.abilities.climb}, {"split", s.abilities.split}, {"follow", s.abilities.follow}};
    out["hideApps"] = s.hideApps;
    out["chatter"] = s.chatter;
    out["social"] = s.social;
    out["sounds"] = s.sounds;
    out["soundVolume"] = s.soundVolume;
    out["reminders"] = remindersJson(s.reminders);
    out["perCharacter"] = perCharacterJson(s.perCharacter);
    out["size"] = s.size;
    out["speed"] = s.speed;
    out["opacity"] = s.opacity;
}

// Clamps before the cast because converting an out-of-range double to int is undefined: 3e9
// becomes 2147483647. NaN would pass through the clamp, so callers must rule it out first.
int toInt(double v) {
    return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

void mergeBool(const Json& p, const char* key, bool& out) {
    if (auto b = boolAt(p, key)) out = *b;
}

void mergeString(const Json& p, const char* key, std::string& out) {
    if (auto v = stringAt(p, key)) out = *v;
}

void mergeNumber(const Json& p, const char* key, double& out) {
    if (const Json* v = member(p, key); v && isFiniteNumber(*v)) out = v->get<double>();
}

// Reads the value as a double so that a huge integer reaches toInt and saturates instead of
// wrapping.
void mergeInteger(const Json& p, const char* key, int& out) {
    if (const Json* v = member(p, key); v && isInteger(*v)) out = toInt(v->get<double>());
}

Reminder reminderOf(const Json& item) {
    Reminder r;
    r.id = stringAt(item, "id").value_or("");
    r.text = stringAt(item, "text").value_or("");
    mergeInteger(item, "every", r.every);
    // Only an explicit false switches the reminder off. A missing or non-boolean value gives an
    // empty optional, which differs from false, so the result is true.
    r.on = boolAt(item, "on") != std::optional<bool>(false);
    return r;
}

}  // namespace

Json settingRangesJson() {
    return rangesJson(SETTING_RANGES);
}
Json perCharacterRangesJson() {
    return rangesJson(PER_CHARACTER_RANGES);
}
Json soundRangeJson() {
    return rangeJson(SOUND_RANGE);
}
Json maxPetsRangeJson() {
    return rangeJson(MAX_PETS_RANGE);
}

Json settingsToJson(const Settings& s) {
    Json out = Json::object();
    out["paused"] = s.paused;
    out["hidden"] = s.hidden;
    appendPreferences(out, s);
    return out;
}

Json storedSettingsJson(const Settings& s) {
    Json out = Json::object();
    appendPreferences(out, s);
    return out;
}

Settings loadSettings(const KeyValueStore& store, Random& random) {
    std::optional<std::string> text = store.get(SETTINGS_KEY);
    if (!text) return sanitizeSettings(Json::object(), random);
    auto saved = parseJson(*text);
    // Unparsable text returns before sanitizeSettings, so no random draw is made on this path.
    if (!saved) return Settings{};
    return sanitizeSettings(*saved, random);
}

void saveSettings(const Settings& s, KeyValueStore& store, const std::string& writer) {
    (void)store.set(SETTINGS_KEY, dumpJson(storedSettingsJson(s)), writer);
}

void mergeSettings(Settings& s, const Json& p) {
    if (!p.is_object()) return;
    mergeBool(p, "paused", s.paused);
    mergeBool(p, "hidden", s.hidden);
    mergeBool(p, "hideOnFullscreen", s.hideOnFullscreen);
    mergeBool(p, "walkOnWindows", s.walkOnWindows);
    mergeString(p, "monitor", s.monitor);
    mergeBool(p, "hotkeys", s.hotkeys);
    mergeBool(p, "saver", s.saver);
    mergeBool(p, "effects", s.effects);
    mergeInteger(p, "maxPets", s.maxPets);
    mergeString(p, "startWith", s.startWith);
    mergeString(p, "activity", s.activity);
    mergeString(p, "layer", s.layer);
    // With split false in the record, a payload of {"climb": false} gives climb false and split
    // true again. An "abilities" value that is not an object leaves all three as they were.
    if (const Json* v = member(p, "abilities"); v && v->is_object()) {
        // Replaced whole: a member the payload lacks takes its default.
        Abilities a;
        mergeBool(*v, "climb", a.climb);
        mergeBool(*v, "split", a.split);
        mergeBool(*v, "follow", a.follow);
        s.abilities = a;
    }
    // The list is cleared only once the payload is known to hold an array, so a wrong type keeps
    // the old list. Elements that are not text are skipped, and MAX_HIDE_APPS is not applied here.
    if (const Json* v = member(p, "hideApps"); v && v->is_array()) {
        s.hideApps.clear();
        for (const Json& e : *v)
            if (e.is_string()) s.hideApps.push_back(e.get<std::string>());
    }
    mergeString(p, "chatter", s.chatter);
    mergeBool(p, "social", s.social);
    mergeBool(p, "sounds", s.sounds);
    mergeNumber(p, "soundVolume", s.soundVolume);
    if (const Json* v = member(p, "reminders"); v && v->is_array()) {
        s.reminders.clear();
        for (const Json& e : *v)
            if (e.is_object()) s.reminders.push_back(reminderOf(e));
    }
    if (const Json* v = member(p, "perCharacter"); v && v->is_object()) {
        s.perCharacter.clear();
        for (auto it = v->begin(); it != v->end(); ++it) {
            // A character whose value is not an object is dropped. One whose factors are missing
            // or not finite numbers is kept with those factors unset.
            if (!it.value().is_object()) continue;
            CharacterFactors f;
            if (const Json* n = member(it.value(), "size"); n && isFiniteNumber(*n))
                f.size = n->get<double>();
            if (const Json* n = member(it.value(), "speed"); n && isFiniteNumber(*n))
                f.speed = n->get<double>();
            s.perCharacter.emplace_back(it.key(), f);
        }
    }
    mergeNumber(p, "size", s.size);
    mergeNumber(p, "speed", s.speed);
    mergeNumber(p, "opacity", s.opacity);
}

}  // namespace trundle
