/*
 * Follows a settings record through its whole life: to JSON, into the key-value store, back
 * through sanitising, and merged into another record. custom() supplies a record far from the
 * defaults, so a field lost on the way shows up in a comparison. Saving and loading leave out the
 * paused and hidden flags, while the JSON used for merging carries them. Merging also differs from
 * loading in that it checks types but does not clamp or trim.
 */
#include "core/store.h"
#include "fake_shell.h"
#include "model/settings.h"
#include "settings_print.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using fake::ScriptedRandom;

// The stored keys in the order they must be written. The tests compare this list element by
// element, so a new preference has to be added here in its right place.
const std::vector<std::string> PREFERENCES = {
    "hideOnFullscreen", "walkOnWindows", "monitor",      "hotkeys",  "saver",
    "effects",          "maxPets",       "startWith",    "activity", "layer",
    "abilities",        "hideApps",      "chatter",      "social",   "sounds",
    "soundVolume",      "reminders",     "perCharacter", "size",     "speed",
    "opacity"};

// Returns the keys in iteration order, without sorting, because the order itself is under test.
std::vector<std::string> keysOf(const Json& obj) {
    std::vector<std::string> keys;
    for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Every preference away from its default.
Settings custom() {
    // The values must also be ones that sanitising keeps as they are, such as lower-case app
    // names, numbers in range and valid, distinct reminder ids. Otherwise the tests that load this
    // record back and expect it unchanged would fail.
    Settings s;
    s.hideOnFullscreen = false;
    s.walkOnWindows = false;
    s.monitor = "-1920,0";
    s.hotkeys = false;
    s.saver = true;
    s.effects = false;
    s.maxPets = 3;
    s.startWith = "none";
    s.activity = "calm";
    s.layer = "bottom";
    s.abilities = {false, true, false};
    // The second name is split so that the d is not read as part of the hex escape before it.
    s.hideApps = {"game.exe",
                  "\xC3\xA9"
                  "diteur.exe"};
    s.chatter = "off";
    s.social = false;
    s.sounds = true;
    s.soundVolume = 0.35;
    s.reminders = {{"water", "Bebe agua", 30, true}, {"r1a2b3c4d", "Estira", 90, false}};
    // The names are not in alphabetical order, so a container that sorts its keys would fail the
    // order test. Neither factor is 1, since sanitising drops those.
    s.perCharacter = {{"zorro", {1.5, std::nullopt}}, {"gato", {std::nullopt, 0.4}}};
    s.size = 1.25;
    s.speed = 0.75;
    s.opacity = 0.6;
    return s;
}

// The store is built from the folder and the loop, and members are initialised in the order they
// are declared, so both must stay above it.
class SettingsStore : public ::testing::Test {
  protected:
    testing::TempDir dir;
    fake::Loop loop;
    KeyValueStore store{dir / "store.json", loop};
    ScriptedRandom random;
};

TEST_F(SettingsStore, JsonFollowsTheFieldOrder) {
    // The full JSON begins with the two flags that are never saved, followed by the preferences in
    // stored order.
    std::vector<std::string> all = {"paused", "hidden"};
    all.insert(all.end(), PREFERENCES.begin(), PREFERENCES.end());
    EXPECT_EQ(keysOf(settingsToJson(Settings{})), all);
    EXPECT_EQ(keysOf(storedSettingsJson(custom())), PREFERENCES);
    EXPECT_EQ(keysOf(settingsToJson(custom())["reminders"][0]),
              (std::vector<std::string>{"id", "text", "every", "on"}));
    EXPECT_EQ(keysOf(settingsToJson(custom())["abilities"]),
              (std::vector<std::string>{"climb", "split", "follow"}));
    EXPECT_EQ(keysOf(settingsToJson(custom())["perCharacter"]),
              (std::vector<std::string>{"zorro", "gato"}));
    EXPECT_EQ(dumpJson(settingsToJson(Settings{})["maxPets"]), "10");
    EXPECT_EQ(dumpJson(settingsToJson(Settings{})["size"]), "1");  // integral numbers print bare
}

// Tries the four combinations of the flags, so that a flag is not left out merely because it is
// false.
TEST_F(SettingsStore, SavedTextNeverHoldsPausedOrHidden) {
    for (bool paused : {false, true}) {
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(std::to_string(paused) + std::to_string(hidden));
            Settings s = custom();
            s.paused = paused;
            s.hidden = hidden;
            saveSettings(s, store, "panel");
            // The search covers the raw text, nested values included. It works only as long as no
            // string in custom() contains either word.
            auto text = store.get(SETTINGS_KEY);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->find("paused"), std::string::npos);
            EXPECT_EQ(text->find("hidden"), std::string::npos);
            EXPECT_EQ(keysOf(*parseJson(*text)), PREFERENCES);

            // What is loaded back is the same record, running and shown.
            KeyValueStore reopened(dir / "store.json", loop);
            // A second store on the same path has to read the file, so this does not pass on
            // values held in memory by the first.
            Settings back = loadSettings(reopened, random);
            EXPECT_FALSE(back.paused || back.hidden);
            // Loading cleared the two flags; putting them back lets one comparison cover the other
            // fields.
            back.paused = paused;
            back.hidden = hidden;
            EXPECT_EQ(back, s);
        }
    }
    // The saved ids were valid and distinct, so four loads replaced none of them.
    EXPECT_EQ(random.draws(), 0);
}

TEST_F(SettingsStore, LoadFallsBackToTheDefaults) {
    struct Case {
        const char* name;
        // No value stands for a missing key, which is a different case from a stored empty text.
        std::optional<std::string> stored;
        int maxPets;
    };
    const Case cases[] = {
        {"missing", std::nullopt, 10},
        {"not JSON", std::string("{maxPets: 3"), 10},
        {"empty text", std::string(""), 10},
        {"a list", std::string("[{\"maxPets\": 3}]"), 10},
        {"null", std::string("null"), 10},
        {"paused stored anyway", std::string(R"({"paused": true})"), 10},
        {"valid", std::string(R"({"maxPets": 3})"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the missing case must remove the key rather than rely on
        // it never having been set.
        if (c.stored) {
            ASSERT_EQ(store.set(SETTINGS_KEY, *c.stored, "test"), "");
        } else {
            ASSERT_EQ(store.remove(SETTINGS_KEY, "test"), "");
        }
        Settings expected;
        expected.maxPets = c.maxPets;
        EXPECT_EQ(loadSettings(store, random), expected);
        EXPECT_EQ(store.get(SETTINGS_KEY), c.stored);  // a bad value stays until the next save
    }
}

TEST_F(SettingsStore, FailingSaveIsIgnored) {
    // An ordinary file takes the name of the parent folder, so the store's file cannot be created
    // there.
    dir.write("blocker", "a file where a folder should be");
    KeyValueStore broken(dir / "blocker" / "store.json", loop);
    Settings s = custom();
    EXPECT_NO_THROW(saveSettings(s, broken, "panel"));
    // The failed value must not be readable from memory either, or the store would report
    // something that was never written.
    EXPECT_FALSE(broken.get(SETTINGS_KEY).has_value());
    EXPECT_EQ(s, custom());
}

// Keys that are absent keep their value from custom(), and the unknown key is ignored. Inside
// lists and maps, entries of the wrong type are skipped: the 3, the 7 and "raro". The size of 1
// for "nuevo" stays, though sanitising would drop it.
TEST(MergeSettings, PresentFieldsReplaceMissingOnesStay) {
    Settings s = custom();
    mergeSettings(s, *parseJson(R"({"paused": true, "maxPets": 50, "size": 7, "monitor": "anything",
        "hideApps": ["Upper.EXE", 3], "abilities": {"climb": true},
        "reminders": [{"id": "x y", "text": "  sin recortar ", "every": 5000}, 7],
        "perCharacter": {"nuevo": {"size": 1}, "raro": 2}, "unknown": 1})"));
    Settings expected = custom();
    expected.paused = true;
    expected.maxPets = 50;  // not sanitised
    expected.size = 7;
    expected.monitor = "anything";
    expected.hideApps = {"Upper.EXE"};
    // Only climb was sent; the other abilities go back to their defaults instead of keeping what
    // custom() had.
    expected.abilities = Abilities{};  // replaced whole
    expected.reminders = {{"x y", "  sin recortar ", 5000, true}};
    expected.perCharacter = {{"nuevo", {1, std::nullopt}}};
    EXPECT_EQ(s, expected);
}

// A value of the wrong type counts as absent. An empty list where a record belongs, or the
// reverse, must not clear the field, and 2.5 is not taken for a whole-number field.
TEST(MergeSettings, UnusableValuesLeaveTheRecordAlone) {
    const char* payloads[] = {
        "null", "[]", "\"settings\"", "{}",
        R"({"paused": 1, "maxPets": 2.5, "size": "big", "hideApps": "x", "abilities": [],
                                  "reminders": {}, "perCharacter": [], "monitor": 5})"};
    for (const char* p : payloads) {
        SCOPED_TRACE(p);
        Settings s = custom();
        mergeSettings(s, *parseJson(p));
        EXPECT_EQ(s, custom());
    }
}

TEST(MergeSettings, ABroadcastRecordCarriesEverything) {
    Settings sender = custom();
    sender.paused = true;
    sender.hidden = true;
    // Starts from the defaults, so whatever matches the sender afterwards came through the JSON.
    Settings receiver;
    mergeSettings(receiver, settingsToJson(sender));
    EXPECT_EQ(receiver, sender);

    // A nested value emptied by the sender empties the receiver's too.
    sender.reminders.clear();
    sender.perCharacter.clear();
    sender.hideApps.clear();
    // This works only because empty lists and maps are written out: a key left out would keep the
    // receiver's old entries.
    mergeSettings(receiver, settingsToJson(sender));
    EXPECT_EQ(receiver, sender);
}

// Sanitising must be stable: a clean record passes through without a changed value or a new id, or
// settings would drift with each load and save.
TEST(Settings, StoredFormSanitisesBackUnchanged) {
    ScriptedRandom random;
    EXPECT_EQ(sanitizeSettings(storedSettingsJson(custom()), random), custom());
    EXPECT_EQ(sanitizeSettings(settingsToJson(Settings{}), random), Settings{});
    EXPECT_EQ(random.draws(), 0);
}

}  // namespace
}  // namespace trundle
