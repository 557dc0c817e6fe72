// The Settings record every role keeps: user preferences plus the run-time switches
// `paused` and `hidden`. Field order is the stored order.
#pragma once

#include "core/json.h"
#include "core/loop.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trundle {

class KeyValueStore;

struct Reminder {
    std::string id;
    std::string text;
    int every = 45;  // minutes
    bool on = true;
    bool operator==(const Reminder&) const = default;
};

struct Abilities {
    bool climb = true;
    bool split = true;
    bool follow = true;
    bool operator==(const Abilities&) const = default;
};

struct CharacterFactors {
    std::optional<double> size;
    std::optional<double> speed;
    bool operator==(const CharacterFactors&) const = default;
};

struct Settings {
    bool paused = false;
    bool hidden = false;
    bool hideOnFullscreen = true;
    bool walkOnWindows = true;
    std::string monitor = "auto";
    bool hotkeys = true;
    bool saver = false;
    bool effects = true;
    int maxPets = 10;
    std::string startWith = "last";
    std::string activity = "normal";
    std::string layer = "top";
    Abilities abilities;
    std::vector<std::string> hideApps;
    std::string chatter = "rare";
    bool social = true;
    bool sounds = false;
    double soundVolume = 0.5;
    std::vector<Reminder> reminders;
    std::vector<std::pair<std::string, CharacterFactors>> perCharacter;  // document order
    double size = 1;
    double speed = 1;
    double opacity = 1;

    // Per-character factors of a character id (1 where none is set).
    double sizeFactorOf(const std::string& id) const;
    double speedFactorOf(const std::string& id) const;

    bool operator==(const Settings&) const = default;
};

struct Range {
    double min, max, step, def;
};

inline constexpr Range SIZE_RANGE{0.5, 2, 0.05, 1};
inline constexpr Range SPEED_RANGE{0.3, 2, 0.05, 1};
inline constexpr Range OPACITY_RANGE{0.3, 1, 0.05, 1};
inline constexpr Range PER_CHARACTER_SIZE_RANGE{0.5, 2, 0.05, 1};
inline constexpr Range PER_CHARACTER_SPEED_RANGE{0.3, 2, 0.05, 1};
inline constexpr Range SOUND_RANGE{0.1, 1, 0.05, 0.5};
inline constexpr Range MAX_PETS_RANGE{1, 20, 1, 10};

// The tables by field name, as the panel's sliders read them.
struct NamedRange {
    const char* field;
    Range range;
};
inline constexpr std::array<NamedRange, 3> SETTING_RANGES{
    {{"size", SIZE_RANGE}, {"speed", SPEED_RANGE}, {"opacity", OPACITY_RANGE}}};
inline constexpr std::array<NamedRange, 2> PER_CHARACTER_RANGES{
    {{"size", PER_CHARACTER_SIZE_RANGE}, {"speed", PER_CHARACTER_SPEED_RANGE}}};

inline constexpr int MAX_REMINDERS = 8;
inline constexpr int MAX_HIDE_APPS = 30;
inline constexpr int MAX_APP_NAME = 80;

// The range tables as the panel reads them: {"size": {min,max,step,default}, ...}.
Json settingRangesJson();
Json perCharacterRangesJson();
Json soundRangeJson();
Json maxPetsRangeJson();

// A reminder's text as a record keeps it: trimmed and cut to 80 UTF-16 units, then trimmed
// again, since a cut can end on white space that the next load would drop.
std::string reminderText(std::string_view given);

// Any value in, a complete valid record out (paused and hidden false). Reminder ids that
// must be made up use `random` (one draw each).
Settings sanitizeSettings(const Json& saved, Random& random);

// The whole record as JSON (paused and hidden included), in field order: the payload of
// trundle:settings.
Json settingsToJson(const Settings& s);
// The stored form: without paused and hidden.
Json storedSettingsJson(const Settings& s);

// The store key of the record.
inline constexpr const char* SETTINGS_KEY = "settings";

// Reads "settings" (missing counts as an empty record) and sanitises it; unreadable or
// unparsable text gives the defaults.
Settings loadSettings(const KeyValueStore& store, Random& random);
// Failures are ignored (the record keeps its change).
void saveSettings(const Settings& s, KeyValueStore& store, const std::string& writer);

// Merge of a received trundle:settings payload: each top-level field present replaces the
// record's; nested values are replaced whole; no sanitising. A field whose type the record
// cannot hold (a text for a number, say) is left as it was.
void mergeSettings(Settings& s, const Json& payload);

}  // namespace trundle
