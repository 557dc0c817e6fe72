/*
 * Checks that settings read from untrusted JSON come out as a complete, in-range record. The table
 * tests start from a default Settings, apply the change a case expects and compare the whole
 * record, so a stray change to another field fails too. Wrong types fall back to defaults, numbers
 * outside their range clamp, and list entries that cannot be used are dropped. Randomness comes in
 * only for reminder ids that must be replaced, so the tests script the random source and count its
 * draws.
 */
#include "fake_shell.h"
#include "model/settings.h"
#include "settings_print.h"

#include <gtest/gtest.h>

#include <functional>

namespace trundle {
namespace {

using fake::ScriptedRandom;

// The parse result is dereferenced without a check, so the text passed in must be valid JSON.
Settings sanitize(const std::string& json) {
    ScriptedRandom random({}, 0.5);
    return sanitizeSettings(*parseJson(json), random);
}

// The count is in units, not bytes: 40 copies of a four-byte emoji give 160 bytes.
std::string repeat(const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

// A list holding a valid record is still not a record, so its maxPets of 3 is ignored. The zero
// draws show that falling back to the defaults uses no randomness.
TEST(SanitizeSettings, AnythingButARecordGivesTheDefaults) {
    for (const char* json :
         {"null", "5", "\"settings\"", "true", "[]", "[{\"maxPets\": 3}]", "{}"}) {
        SCOPED_TRACE(json);
        ScriptedRandom random;
        EXPECT_EQ(sanitizeSettings(*parseJson(json), random), Settings{});
        EXPECT_EQ(random.draws(), 0);
    }
}

// An empty edit means the input must change nothing, which is how rejected values are written. A
// number out of range and a number of the wrong type differ: maxPets 50 becomes 20, while 7.5 and
// "5" leave the default. 7.0 counts as a whole number and is taken as 7.
TEST(SanitizeSettings, FieldRules) {
    using Edit = std::function<void(Settings&)>;
    struct Case {
        std::string json;
        Edit expected;  // the change to the defaults
    };
    // 76 letters plus the four of ".exe" make 80 characters, the longest name kept. The case below
    // puts an "x" in front to reach 81, and that name is dropped rather than cut.
    const std::string name80 = repeat("a", 76) + ".exe";
    // At 160 bytes but 80 units this name is kept, so the limit cannot be counted in bytes. With
    // one "a" more it has 81 units and is dropped.
    const std::string emoji40 = repeat("\xF0\x9F\x98\x80", 40);  // 80 UTF-16 units
    // Builds app0.exe to app34.exe, 35 different names, so the list runs past the limit of 30.
    std::string manyApps = "[";
    for (int i = 0; i < 35; ++i)
        manyApps += (i ? ",\"app" : "\"app") + std::to_string(i) + ".exe\"";
    // Repeats the first name in capitals, which must not add an entry: names are compared after
    // lower-casing.
    manyApps += ",\"APP0.EXE\"]";
    // The names that stay are the first 30 in input order, app0.exe to app29.exe; later ones are
    // cut off.
    std::vector<std::string> first30;
    for (int i = 0; i < 30; ++i) first30.push_back("app" + std::to_string(i) + ".exe");

    const Case cases[] = {
        {R"({"maxPets": 0})", [](Settings& s) { s.maxPets = 1; }},
        {R"({"maxPets": 50})", [](Settings& s) { s.maxPets = 20; }},
        {R"({"maxPets": 7.5})", [](Settings&) {}},
        {R"({"maxPets": 7.0})", [](Settings& s) { s.maxPets = 7; }},
        {R"({"maxPets": "5"})", [](Settings&) {}},
        {R"({"size": 3})", [](Settings& s) { s.size = 2; }},
        {R"({"size": "150"})", [](Settings&) {}},
        {R"({"size": 0.1, "speed": 0.1, "opacity": 0})",
         [](Settings& s) { s.size = 0.5, s.speed = 0.3, s.opacity = 0.3; }},
        {R"({"speed": 1.234, "opacity": 0.77})",
         [](Settings& s) { s.speed = 1.234, s.opacity = 0.77; }},
        {R"({"soundVolume": 0})", [](Settings& s) { s.soundVolume = 0.1; }},
        {R"({"soundVolume": 2})", [](Settings& s) { s.soundVolume = 1; }},
        {R"({"paused": true, "hidden": true})", [](Settings&) {}},
        {R"({"hideOnFullscreen": false, "walkOnWindows": false, "hotkeys": false, "saver": true,
             "effects": false, "social": false, "sounds": true})",
         [](Settings& s) {
             // The chained assignment sets the five switches that default to on; the next line
             // sets the two that default to off.
             s.hideOnFullscreen = s.walkOnWindows = s.hotkeys = s.effects = s.social = false;
             s.saver = s.sounds = true;
         }},
        {R"({"hideOnFullscreen": "false", "saver": 1})", [](Settings&) {}},
        {R"({"startWith": "none", "activity": "playful", "layer": "bottom", "chatter": "often"})",
         [](Settings& s) {
             s.startWith = "none", s.activity = "playful", s.layer = "bottom", s.chatter = "often";
         }},
        {R"({"activity": "PLAYFUL", "chatter": "never", "layer": null, "startWith": 1})",
         [](Settings&) {}},
        {R"({"abilities": {"climb": false, "split": 1}})",
         [](Settings& s) { s.abilities.climb = false; }},
        {R"({"abilities": [false, false, false]})", [](Settings&) {}},
        {R"({"monitor": "-1920,0"})", [](Settings& s) { s.monitor = "-1920,0"; }},
        {R"({"monitor": "12,-34"})", [](Settings& s) { s.monitor = "12,-34"; }},
        {R"({"monitor": "auto "})", [](Settings&) {}},
        {R"({"monitor": "1920x0"})", [](Settings&) {}},
        {R"({"monitor": "1920,"})", [](Settings&) {}},
        {R"({"monitor": ",0"})", [](Settings&) {}},
        {R"({"monitor": "--1,0"})", [](Settings&) {}},
        {R"({"monitor": " 1,2"})", [](Settings&) {}},
        {R"({"monitor": "1,2,3"})", [](Settings&) {}},
        {R"({"monitor": "\uff11,2"})", [](Settings&) {}},  // a full-width digit
        {R"({"monitor": [1, 2]})", [](Settings&) {}},
        {R"({"hideApps": ["  Notepad.EXE ", "notepad.exe", "a/b.exe", "", 7]})",
         [](Settings& s) { s.hideApps = {"notepad.exe"}; }},
        {"{\"hideApps\": [\"\xC3\x89"
         "DITEUR.EXE\", \"\xE3\x80\x80Tool.exe\xC2\xA0\", \"\xC4\xB0"
         "X.EXE\"]}",
         [](Settings& s) {
             // Lower-casing covers more than ASCII: É becomes é, and the dotted capital İ becomes
             // an i followed by a combining dot, so one character turns into two. The ideographic
             // space and the no-break space around Tool.exe are trimmed. The literals are split
             // because a hex escape takes in any hex digit after it, such as the d of "diteur".
             s.hideApps = {
                 "\xC3\xA9"
                 "diteur.exe",
                 "tool.exe",
                 "i\xCC\x87"
                 "x.exe"};
         }},
        {R"({"hideApps": ["a\\b", "c:d", "e*f", "g?h", "i\"j", "k<l", "m>n", "o|p", "   ", "ok"]})",
         [](Settings& s) { s.hideApps = {"ok"}; }},
        {"{\"hideApps\": [\"" + name80 + "\", \"x" + name80 + "\", \"" + emoji40 + "\", \"" +
             emoji40 + "a\"]}",
         [&](Settings& s) {
             // Both strings are captured by reference, so they must outlive the loop that calls
             // these edits.
             s.hideApps = {name80, emoji40};
         }},
        {R"({"hideApps": ["   )" + name80 + R"(   "]})",
         [&](Settings& s) { s.hideApps = {name80}; }},
        {"{\"hideApps\": " + manyApps + "}", [&](Settings& s) { s.hideApps = first30; }},
        {R"({"hideApps": "notepad.exe"})", [](Settings&) {}},
        {R"({"perCharacter": {"A": {"size": 1, "speed": 1.5}, "B": {"size": 1}}})",
         [](Settings& s) {
             // A factor of 1 means no change and is not stored: A keeps only its speed, and B,
             // left with nothing, disappears.
             s.perCharacter = {{"A", {std::nullopt, 1.5}}};
         }},
        {R"({"perCharacter": {"Z": {"size": 5, "speed": "2"}, "C": 3, "D": {"speed": 0.1},
             "E": {"size": 0.4, "speed": 9}, "F": {"size": 2.2}}})",
         [](Settings& s) {
             // Z's size 5 clamps to 2 and its text speed is ignored; C is not a record and goes.
             // D's speed 0.1 rises to 0.3, E's 0.4 and 9 become 0.5 and 2, and F's 2.2 becomes 2.
             s.perCharacter = {{"Z", {2, {}}}, {"D", {{}, 0.3}}, {"E", {0.5, 2}}, {"F", {2, {}}}};
         }},
        {R"({"perCharacter": [{"size": 2}]})", [](Settings&) {}},
    };
    // The trace names the JSON of a failing case, since the cases share one assertion.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Settings expected;
        c.expected(expected);
        EXPECT_EQ(sanitize(c.json), expected);
    }
}

// Clamping follows the range tables the panel reads, without rounding to the slider step.
TEST(SanitizeSettings, NumbersClampToTheirRangeTables) {
    // Pairs a JSON key with its range table and a reader for the matching field, so one loop can
    // test them all. The reader returns double, which lets the whole-number maxPets share it.
    struct Field {
        std::string key;
        Json range;
        std::function<double(const Settings&)> read;
    };
    const Json global = settingRangesJson();
    const std::vector<Field> fields = {
        {"size", global["size"], [](const Settings& s) { return s.size; }},
        {"speed", global["speed"], [](const Settings& s) { return s.speed; }},
        {"opacity", global["opacity"], [](const Settings& s) { return s.opacity; }},
        {"soundVolume", soundRangeJson(), [](const Settings& s) { return s.soundVolume; }},
        {"maxPets", maxPetsRangeJson(), [](const Settings& s) { return s.maxPets; }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.key);
        // The limits come from the tables rather than from literals, so a changed range needs no
        // edit here, unlike the fixed numbers in FieldRules.
        double min = f.range["min"], max = f.range["max"], step = f.range["step"],
               def = f.range["default"];
        ScriptedRandom random;
        EXPECT_EQ(f.read(sanitizeSettings(Json::object(), random)), def);
        // An offset of 100 must land outside the range on either side; a table wider than that
        // would need a larger one.
        EXPECT_EQ(f.read(sanitizeSettings(Json{{f.key, min - 100}}, random)), min);
        EXPECT_EQ(f.read(sanitizeSettings(Json{{f.key, max + 100}}, random)), max);
        // maxPets is left out because a step and a half can give a fraction, and a fractional
        // maxPets falls back to the default instead of being kept.
        if (f.key != "maxPets") {
            double between = min + step * 1.5;  // off the slider's grid: kept as is
            EXPECT_EQ(f.read(sanitizeSettings(Json{{f.key, between}}, random)), between);
        }
    }
    // The factors for single characters have their own range table, and both ends are tried in one
    // record: size far above its maximum, speed far below its minimum.
    const Json per = perCharacterRangesJson();
    ScriptedRandom random;
    Settings s =
        sanitizeSettings(Json{{"perCharacter", {{"c", {{"size", 100}, {"speed", -100}}}}}}, random);
    EXPECT_EQ(s.sizeFactorOf("c"), per["size"]["max"].get<double>());
    EXPECT_EQ(s.speedFactorOf("c"), per["speed"]["min"].get<double>());
    // A character without an entry gets a factor of 1, so it follows the global size.
    EXPECT_EQ(s.sizeFactorOf("other"), 1);
}

// The default arguments, 45 minutes and on, are what a reminder gets when those fields are missing
// or of the wrong type.
Reminder reminder(std::string id, std::string text, int every = 45, bool on = true) {
    return Reminder{std::move(id), std::move(text), every, on};
}

// An entry needs text that is not blank; without it the whole entry is dropped. Bad values in the
// other fields are repaired instead: every 0 becomes 1, 1000 becomes 720, and 30.5 or "30" becomes
// 45.
TEST(SanitizeSettings, Reminders) {
    // Text over the limit is cut to its first 80 characters, while an app name that is too long is
    // dropped whole.
    const std::string text100 = repeat("0123456789", 10);
    // Five characters eight times make 40, the longest id kept. The unit mixes both letter cases,
    // a digit, an underscore and a hyphen, all of them allowed.
    const std::string id40 = repeat("aZ9_-", 8);
    struct Case {
        std::string json;
        std::vector<Reminder> expected;
    };
    const Case cases[] = {
        {R"([{"id": "a", "text": "x", "every": 0}, {"id": "b", "text": "y", "every": 1000},
            {"id": "c", "text": "z", "every": 30.5}, {"id": "d", "text": "w", "every": "30"},
            {"id": "e", "text": "v"}, {"id": "f", "text": "u", "every": 30.0}])",
         {reminder("a", "x", 1), reminder("b", "y", 720), reminder("c", "z"), reminder("d", "w"),
          reminder("e", "v"), reminder("f", "u", 30)}},
        {R"([{"id": "a", "text": "   "}, {"id": "b", "text": 5}, {"id": "c"}, {"id": "d", "text": "  hi\t"}])",
         {reminder("d", "hi")}},
        {"[{\"id\": \"a\", \"text\": \"" + text100 + "\"}]",
         {reminder("a", text100.substr(0, 80))}},
        // A cut that ends on white space drops it, so the record reads back as itself.
        {"[{\"id\": \"a\", \"text\": \"" + repeat("a", 78) + "  b\"}, {\"id\": \"b\", \"text\": \"" +
             repeat("a", 79) + "\xC2\xA0" "b\"}]",
         {reminder("a", repeat("a", 78)), reminder("b", repeat("a", 79))}},
        {"[{\"id\": \"a\", \"text\": \"" + repeat("\xF0\x9F\x98\x80", 41) +
             "\"}]",  // no half emoji
         {reminder("a", repeat("\xF0\x9F\x98\x80", 40))}},
        {R"([{"id": "a", "text": "x", "on": false}, {"id": "b", "text": "x", "on": 0},
            {"id": "c", "text": "x", "on": "false"}, {"id": "d", "text": "x", "on": null}])",
         {reminder("a", "x", 45, false), reminder("b", "x"), reminder("c", "x"),
          reminder("d", "x")}},
        {R"([null, 5, "text", [1], {"id": "a", "text": "x"}])", {reminder("a", "x")}},
        {"[{\"id\": \"" + id40 + "\", \"text\": \"x\"}]", {reminder(id40, "x")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ScriptedRandom random;
        Settings s = sanitizeSettings(Json{{"reminders", *parseJson(c.json)}}, random);
        EXPECT_EQ(s.reminders, c.expected);
        // The ids in this table are valid and differ within each list, so none may be replaced and
        // nothing is drawn.
        EXPECT_EQ(random.draws(), 0);
    }
}

// An id is replaced when it is a repeat, empty, too long, not a string or has a character that is
// not allowed. The reminder itself stays, in its place in the list.
TEST(SanitizeSettings, MadeUpReminderIds) {
    // 0.5 is 0.i in base 36, 0.25 is 0.9; the rest of the eight digits are zeros.
    ScriptedRandom random({0.5, 0.25, 0.5, 0.5});
    Json list = *parseJson(R"([
        {"id": "same", "text": "first"}, {"id": "same", "text": "second"},
        {"id": "", "text": "empty id"}, {"id": "has space", "text": "bad id"},
        {"id": "ri0000000", "text": "taken"}, {"id": 7, "text": "number id"}])");
    // 41 characters, one more than the longest id kept.
    list.push_back(Json{{"id", repeat("a", 41)}, {"text", "long id"}});
    Settings s = sanitizeSettings(Json{{"reminders", list}}, random);
    std::vector<std::string> ids;
    for (const auto& r : s.reminders) ids.push_back(r.id);
    // A saved id already made up is replaced too; draws that land on a kept id step past it.
    EXPECT_EQ(ids, (std::vector<std::string>{"same", "ri0000000", "r90000000", "ri0000001",
                                             "ri0000002", "ri0000003", "ri0000004"}));
    // Six ids are replaced with one draw each. A clash adds one to the id already drawn instead of
    // drawing again, so ri0000000 leads to ri0000001, and a source that repeats itself cannot
    // cause an endless loop.
    EXPECT_EQ(random.draws(), 6);
}

// Nine usable entries follow the blank one. The limit applies after dropping, so r0 to r7 stay and
// only r8 is lost; counting the blank one would have ended the list at r6.
TEST(SanitizeSettings, AtMostEightReminders) {
    Json list = Json::array();
    list.push_back(Json{{"id", "gone"}, {"text", " "}});  // dropped: does not count
    for (int i = 0; i < 9; ++i)
        list.push_back(Json{{"id", "r" + std::to_string(i)}, {"text", "t"}});
    ScriptedRandom random;
    Settings s = sanitizeSettings(Json{{"reminders", list}}, random);
    // Stops the test here on a wrong size, because front() and back() are undefined on an empty
    // list.
    ASSERT_EQ(s.reminders.size(), static_cast<std::size_t>(MAX_REMINDERS));
    EXPECT_EQ(s.reminders.front().id, "r0");
    EXPECT_EQ(s.reminders.back().id, "r7");
}

// The ends of the range are the risk: 0.0 and 1e-15 need leading zeros to fill eight digits, and
// the largest value below 1 must not round up into a ninth.
TEST(SanitizeSettings, MadeUpIdsHaveEightBase36Digits) {
    for (double r : {0.0, 1e-15, 0.123456789, 0.5, 0.9999999999999999}) {
        SCOPED_TRACE(r);
        ScriptedRandom random({r});
        Settings s = sanitizeSettings(*parseJson(R"({"reminders": [{"text": "x"}]})"), random);
        ASSERT_EQ(s.reminders.size(), 1u);
        const std::string& id = s.reminders[0].id;
        // One letter plus eight digits. The checks below index into the id, so a wrong length ends
        // the test first.
        ASSERT_EQ(id.size(), 9u);
        EXPECT_EQ(id[0], 'r');
        EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz", 1),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace trundle
