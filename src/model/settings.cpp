/*
 * Turns saved JSON of any shape into usable Settings. sanitizeSettings starts from the defaults
 * and replaces a field only when the saved value has the right type, so a bad value costs no more
 * than its own field or list entry. Small helpers handle numbers, switches and choices, while
 * reminders, hidden apps and per-character factors have their own functions. The random source is
 * used only for reminders that need a new id.
 */
#include "model/settings.h"

#include "core/text.h"
#include "model/unicode_case.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string_view>

namespace trundle {

namespace {

constexpr std::size_t MAX_REMINDER_ID = 40;
// Counted in UTF-16 units by reminderText. MAX_REMINDER_ID counts bytes, which equal characters
// there because ids are ASCII only.
constexpr std::size_t MAX_REMINDER_TEXT = 80;
constexpr int DEFAULT_EVERY = 45;
constexpr int MIN_EVERY = 1;
constexpr int MAX_EVERY = 720;
constexpr std::uint64_t ID_SPAN = 2821109907456ULL;  // 36^8: eight base-36 digits

double clampTo(double v, double lo, double hi) {
    return std::min(hi, std::max(lo, v));
}

// A number outside the range is pulled to the nearest limit, while a missing or non-numeric value
// leaves the default in `out`.
void takeNumber(const Json& saved, const char* key, const Range& range, double& out) {
    if (const Json* v = member(saved, key); v && isFiniteNumber(*v)) {
        out = clampTo(v->get<double>(), range.min, range.max);
    }
}

void takeBool(const Json& saved, const char* key, bool& out) {
    if (auto b = boolAt(saved, key)) out = *b;
}

// The match is exact, including case; any other text leaves the default.
void takeChoice(const Json& saved, const char* key,
                std::initializer_list<std::string_view> accepted, std::string& out) {
    auto s = stringAt(saved, key);
    if (s && std::find(accepted.begin(), accepted.end(), *s) != accepted.end()) out = *s;
}

bool isIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool isReminderId(const std::string& s) {
    return !s.empty() && s.size() <= MAX_REMINDER_ID && std::all_of(s.begin(), s.end(), isIdChar);
}

// "r" and the first eight base-36 digits of one random fraction. A clash with an id already
// kept steps to the next number, so ids stay unique without further draws.
std::string madeUpId(Random& random, const std::set<std::string>& used) {
    double r = random.next();
    // Written as a negation so that NaN also becomes 0; converting NaN to an integer would be
    // undefined.
    if (!(r > 0)) r = 0;
    auto n = static_cast<std::uint64_t>(std::min(r, 1.0) * static_cast<double>(ID_SPAN));
    // A fraction of 1.0 gives ID_SPAN itself, which needs nine digits, so it is lowered to the
    // largest eight-digit value, "zzzzzzzz".
    n = std::min(n, ID_SPAN - 1);
    for (;;) {
        std::string digits(8, '0');
        std::uint64_t v = n;
        // Fills the digits from the right. A fraction of 0.5 gives 18 * 36^7, so the id is
        // "ri0000000".
        for (int i = 7; i >= 0; --i, v /= 36)
            digits[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
        std::string id = "r" + digits;
        if (!used.count(id)) return id;
        n = (n + 1) % ID_SPAN;
    }
}

std::vector<Reminder> sanitizeReminders(const Json& list, Random& random) {
    std::vector<Reminder> out;
    std::set<std::string> used;
    for (const Json& item : list) {
        // The limit counts reminders that were kept, so entries dropped for having no text do not
        // use up places.
        if (static_cast<int>(out.size()) >= MAX_REMINDERS || !item.is_object()) continue;
        Reminder r;
        if (auto text = stringAt(item, "text")) {
            r.text = reminderText(*text);
        }
        if (const Json* every = member(item, "every"); every && isInteger(*every)) {
            // Clamped as a double before the cast, so a huge integer can't overflow int: 0 becomes
            // 1 and 100000 becomes 720.
            r.every = static_cast<int>(clampTo(every->get<double>(), MIN_EVERY, MAX_EVERY));
        } else {
            r.every = DEFAULT_EVERY;
        }
        if (auto id = stringAt(item, "id"); id && isReminderId(*id)) r.id = *id;
        // Comes before the id step so that a dropped entry draws no random number and reserves no
        // id.
        if (r.text.empty()) continue;
        // The first reminder with a given id keeps it, and later duplicates get a new one.
        if (r.id.empty() || used.count(r.id)) r.id = madeUpId(random, used);
        used.insert(r.id);
        // Only an explicit false switches a reminder off; without a readable value it is on.
        r.on = boolAt(item, "on") != std::optional<bool>(false);
        out.push_back(std::move(r));
    }
    return out;
}

bool hasForbiddenChar(const std::string& name) {
    // These are the characters Windows does not allow in file names, so a full path is refused
    // too.
    return name.find_first_of("\\/:*?\"<>|") != std::string::npos;
}

std::vector<std::string> sanitizeHideApps(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list) {
        if (!item.is_string()) continue;
        // Length and duplicates are judged on this final form, so "Foo.exe" and " foo.EXE" make
        // one entry.
        std::string name = lowerCase(trimSpace(toValidUtf8(item.get<std::string>())));
        if (name.empty() || utf16Length(name) > MAX_APP_NAME || hasForbiddenChar(name)) continue;
        if (std::find(out.begin(), out.end(), name) != out.end()) continue;
        out.push_back(std::move(name));
    }
    // Cut only after filtering, so invalid and repeated names take no places and the earliest
    // valid ones stay.
    if (out.size() > static_cast<std::size_t>(MAX_HIDE_APPS)) out.resize(MAX_HIDE_APPS);
    return out;
}

// An optional minus and at least one ASCII digit.
bool isCoordinate(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isMonitorValue(const std::string& s) {
    if (s == "auto") return true;
    auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    // The split is at the first comma. "-1920,0" passes, while "1,2,3" fails because the second
    // part, "2,3", is not all digits.
    return isCoordinate(std::string_view(s).substr(0, comma)) &&
           isCoordinate(std::string_view(s).substr(comma + 1));
}

std::optional<double> perCharacterFactor(const Json& entry, const char* key, const Range& range) {
    const Json* v = member(entry, key);
    if (!v || !isFiniteNumber(*v)) return std::nullopt;
    double f = clampTo(v->get<double>(), range.min, range.max);
    // A factor of 1 changes nothing and is what the lookups return when none is stored, so it is
    // dropped. An entry with neither factor left is not kept at all.
    if (f == 1) return std::nullopt;
    return f;
}

std::vector<std::pair<std::string, CharacterFactors>> sanitizePerCharacter(const Json& record) {
    std::vector<std::pair<std::string, CharacterFactors>> out;
    for (auto it = record.begin(); it != record.end(); ++it) {
        CharacterFactors f;
        f.size = perCharacterFactor(it.value(), "size", PER_CHARACTER_SIZE_RANGE);
        f.speed = perCharacterFactor(it.value(), "speed", PER_CHARACTER_SPEED_RANGE);
        if (f.size || f.speed) out.emplace_back(it.key(), f);
    }
    return out;
}

// The pointer leads into s.perCharacter and holds only while that list is unchanged.
const CharacterFactors* factorsOf(const Settings& s, const std::string& id) {
    for (const auto& [key, f] : s.perCharacter)
        if (key == id) return &f;
    return nullptr;
}

}  // namespace

double Settings::sizeFactorOf(const std::string& id) const {
    const CharacterFactors* f = factorsOf(*this, id);
    return f && f->size ? *f->size : 1;
}

double Settings::speedFactorOf(const std::string& id) const {
    const CharacterFactors* f = factorsOf(*this, id);
    return f && f->speed ? *f->speed : 1;
}

std::string reminderText(std::string_view given) {
    // The inner trim keeps leading spaces from using up the limit. The outer one removes a space
    // left at the end by the cut.
    return trimSpace(utf16Prefix(trimSpace(toValidUtf8(given)), MAX_REMINDER_TEXT));
}

Settings sanitizeSettings(const Json& saved, Random& random) {
    Settings s;
    if (!saved.is_object()) return s;

    takeNumber(saved, "size", SIZE_RANGE, s.size);
    takeNumber(saved, "speed", SPEED_RANGE, s.speed);
    takeNumber(saved, "opacity", OPACITY_RANGE, s.opacity);
    takeBool(saved, "hideOnFullscreen", s.hideOnFullscreen);
    takeBool(saved, "walkOnWindows", s.walkOnWindows);
    takeBool(saved, "saver", s.saver);
    takeBool(saved, "hotkeys", s.hotkeys);
    takeBool(saved, "effects", s.effects);
    takeBool(saved, "social", s.social);
    takeBool(saved, "sounds", s.sounds);
    // Only an integer is accepted here, so 2.5 keeps the default instead of being rounded.
    if (const Json* v = member(saved, "maxPets"); v && isInteger(*v)) {
        s.maxPets =
            static_cast<int>(clampTo(v->get<double>(), MAX_PETS_RANGE.min, MAX_PETS_RANGE.max));
    }
    takeChoice(saved, "startWith", {"last", "none"}, s.startWith);
    takeChoice(saved, "activity", {"calm", "normal", "playful"}, s.activity);
    takeChoice(saved, "layer", {"top", "bottom"}, s.layer);
    takeChoice(saved, "chatter", {"off", "rare", "often"}, s.chatter);
    takeNumber(saved, "soundVolume", SOUND_RANGE, s.soundVolume);
    if (const Json* v = member(saved, "reminders"); v && v->is_array()) {
        s.reminders = sanitizeReminders(*v, random);
    }
    if (const Json* v = member(saved, "abilities")) {
        takeBool(*v, "climb", s.abilities.climb);
        takeBool(*v, "split", s.abilities.split);
        takeBool(*v, "follow", s.abilities.follow);
    }
    if (const Json* v = member(saved, "hideApps"); v && v->is_array())
        s.hideApps = sanitizeHideApps(*v);
    if (auto m = stringAt(saved, "monitor"); m && isMonitorValue(*m)) s.monitor = *m;
    if (const Json* v = member(saved, "perCharacter"); v && v->is_object()) {
        s.perCharacter = sanitizePerCharacter(*v);
    }
    return s;
}

}  // namespace trundle
