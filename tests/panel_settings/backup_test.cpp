/*
 * Runs export, restore and reset of the panel's settings against real files in a temporary folder,
 * while the dialogs are scripted and the host is faked. Apart from the timestamp table, a test
 * prepares a BackupWorld, sets the answer the next dialog will give, starts one action and then
 * calls settle(), since answers and store notifications wait in a queue until it is drained. Only
 * after that do the message boxes, the live settings, the sent events and the stored texts show
 * the result. Refused and cancelled actions are checked as closely as successful ones: they must
 * leave the settings, the store and the event list as they were.
 */
#include "host/other_commands.h"
#include "panel/backup.h"
#include "panel_world.h"
#include "model/events.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace trundle::testing {
namespace {

// The panel's logic with the host's real file commands on a temporary folder.
struct BackupWorld : PanelWorld {
    TempDir dir;
    // The PanelWorld constructor has finished by the time this member is built, so the pointers
    // and callbacks it puts into ctx are already in place.
    BackupActions actions{ctx};

    // The default preferred language is Spanish, which is why the tables below spell the host's
    // refusals in Spanish and expect "es" where no language was stored.
    explicit BackupWorld(std::map<std::string, std::string> stored = {},
                         std::vector<std::string> preferred = {"es-ES"})
        : PanelWorld(std::move(stored), std::move(preferred)) {
        // The argument names listed here are the keys the handler then reads from its JSON
        // argument, so the two must stay in step.
        world.commands.add("save_text_file", {{"path"}, {"contents"}}, [](const Json& a) {
            return saveTextFile(a["path"].get<std::string>(), a["contents"].get<std::string>());
        });
        world.commands.add("read_text_file", {{"path"}}, [](const Json& a) {
            return readTextFile(a["path"].get<std::string>());
        });
    }
    // Restores a file holding `text`.
    void restore(const std::string& text, const std::string& name = "b.json") {
        // The written file's path becomes the answer of the open dialog. nextPath is not cleared
        // afterwards, so a later dialog in the same world would get the same file.
        dialogs.nextPath = dir.write(name, text).string();
        actions.importBackup();
        settle();
    }
    // Without any box this gives "", so a missing message shows up as a failed comparison instead
    // of a call to back() on an empty vector.
    std::string lastBox() const { return dialogs.boxes.empty() ? "" : dialogs.boxes.back().text; }
};

// Binary mode keeps line endings untranslated, so the comparison sees the bytes that were written.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Backup, ExportWritesTheExpectedDocument) {
    BackupWorld w;  // the fake wall clock stands at 1.7e12 ms
    // Pausing is a state of the moment and not part of a backup: the expected document below has
    // no "paused" key, although it is set here.
    w.settings.paused = true;
    w.settings.hideApps = {"game.exe"};
    w.settings.reminders = {{"rabc", "Agua", 45, false}};
    // Only the size is given for bob. The missing speed must be left out of the file, not written
    // as null or as 1.
    w.settings.perCharacter = {{"bob", {1.5, std::nullopt}}};
    w.settings.soundVolume = 0.75;
    w.settings.size = 1.25;
    w.favorites = {"bob", "ann"};
    w.theme = "galaxy";
    w.dialogs.nextPath = (w.dir / "out.json").string();
    w.actions.exportBackup();
    w.settle();

    // The comparison is on the whole text, so key order, the two-space indent and the absence of a
    // final line break are all fixed here. A new setting, or a changed default, needs a change in
    // this literal too. The favourites keep the order in which they were set, bob before ann.
    const char* expected = R"({
  "app": "Trundlings",
  "version": 1,
  "savedAt": "2023-11-14T22:13:20.000Z",
  "settings": {
    "hideOnFullscreen": true,
    "walkOnWindows": true,
    "monitor": "auto",
    "hotkeys": true,
    "saver": false,
    "effects": true,
    "maxPets": 10,
    "startWith": "last",
    "activity": "normal",
    "layer": "top",
    "abilities": {
      "climb": true,
      "split": true,
      "follow": true
    },
    "hideApps": [
      "game.exe"
    ],
    "chatter": "rare",
    "social": true,
    "sounds": false,
    "soundVolume": 0.75,
    "reminders": [
      {
        "id": "rabc",
        "text": "Agua",
        "every": 45,
        "on": false
      }
    ],
    "perCharacter": {
      "bob": {
        "size": 1.5
      }
    },
    "size": 1.25,
    "speed": 1,
    "opacity": 1
  },
  "favorites": [
    "bob",
    "ann"
  ],
  "theme": "galaxy",
  "language": "es"
})";
    EXPECT_EQ(readFile(w.dir / "out.json"), expected);
    EXPECT_EQ(w.dialogs.suggested, "trundlings-ajustes.json");
    ASSERT_EQ(w.dialogs.filters.size(), 1u);
    EXPECT_EQ(w.dialogs.filters[0].name, "JSON");
    EXPECT_EQ(w.dialogs.filters[0].extensions, std::vector<std::string>{"json"});
    // Comparing the whole list also proves that one dialog was opened and no second one.
    EXPECT_EQ(w.dialogs.titles, std::vector<std::string>{w.ctx.t("bk.exportTitle")});
    ASSERT_EQ(w.dialogs.boxes.size(), 1u);
    EXPECT_EQ(w.dialogs.boxes[0].title, "Trundlings");
    EXPECT_EQ(w.dialogs.boxes[0].text, w.ctx.t("bk.exported"));
    EXPECT_EQ(w.dialogs.boxes[0].kind, MessageKind::Info);
}

TEST(Backup, TimestampsAreUtcWithMilliseconds) {
    // The second case adds 5 ms to a whole second and must show as .005, padded to three digits.
    // The third is the last millisecond of 29 February 2000, a leap day, so one more would already
    // be 1 March.
    struct Case {
        double ms;
        const char* text;
    } cases[] = {{0, "1970-01-01T00:00:00.000Z"},
                 {1.7e12 + 5, "2023-11-14T22:13:20.005Z"},
                 {951782400000 + 86399999, "2000-02-29T23:59:59.999Z"}};
    for (const auto& c : cases) EXPECT_EQ(isoTimestamp(c.ms), c.text);
}

TEST(Backup, ExportFailuresAndCancel) {
    // A name without the .json ending is refused with the host's own sentence, while a folder that
    // doesn't exist gives an error in the system's words, marked "*" because they differ between
    // machines.
    struct Case {
        std::optional<std::string> name;  // relative to the folder; none cancels
        std::string why;                  // "" when nothing is said
    } cases[] = {
        {std::nullopt, ""},
        {"out.txt", "Solo se pueden usar archivos .json"},
        {"missing/out.json", "*"},
    };
    for (const auto& c : cases) {
        BackupWorld w;
        // Without a name nextPath stays empty, which is how the scripted dialog reports that the
        // user cancelled.
        if (c.name) w.dialogs.nextPath = (w.dir / *c.name).string();
        w.actions.exportBackup();
        w.settle();
        if (c.why.empty()) {
            EXPECT_TRUE(w.dialogs.boxes.empty());
            continue;
        }
        ASSERT_EQ(w.dialogs.boxes.size(), 1u);
        EXPECT_EQ(w.dialogs.boxes[0].kind, MessageKind::Error);
        if (c.why != "*") {
            EXPECT_EQ(w.lastBox(), w.ctx.t("bk.failed", {{"why", c.why}}));
        } else {
            // With an empty reason the catalogue text is the fixed part before it, and rfind(...,
            // 0) == 0 tests that the box starts with that part. This holds as long as the reason
            // stands at the end of the message.
            EXPECT_EQ(w.lastBox().rfind(w.ctx.t("bk.failed", {{"why", ""}}), 0), 0u) << w.lastBox();
        }
    }
}

TEST(Backup, RestoreAcceptsOnlyBackups) {
    // A file counts as a backup when "app" is one of the two accepted names and "settings" is an
    // object. Null, an array or a missing key are refused with a warning, and so is valid JSON
    // that is no object at all. Text that can't be parsed is an error instead.
    struct Case {
        std::string text;
        const char* box;  // catalogue key of the message
        MessageKind kind;
    } cases[] = {
        {R"({"app":"Trundlings","settings":{"size":2}})", "bk.imported", MessageKind::Info},
        {R"({"app":"Pebblewit","settings":{"size":2}})", "bk.imported", MessageKind::Info},
        {R"({"app":"Other","settings":{"size":2}})", "bk.notBackup", MessageKind::Warning},
        {R"({"settings":{"size":2}})", "bk.notBackup", MessageKind::Warning},
        {R"({"app":"Trundlings","settings":null})", "bk.notBackup", MessageKind::Warning},
        {R"({"app":"Trundlings","settings":[1]})", "bk.notBackup", MessageKind::Warning},
        {R"({"app":"Trundlings"})", "bk.notBackup", MessageKind::Warning},
        {"null", "bk.notBackup", MessageKind::Warning},
        {"[1,2]", "bk.notBackup", MessageKind::Warning},
        {"{not json", "bk.badFile", MessageKind::Error},
    };
    for (const auto& c : cases) {
        BackupWorld w;
        w.restore(c.text);
        ASSERT_EQ(w.dialogs.boxes.size(), 1u) << c.text;
        EXPECT_EQ(w.dialogs.boxes[0].kind, c.kind) << c.text;
        EXPECT_EQ(w.dialogs.boxes[0].title, "Trundlings");
        bool applied = std::string(c.box) == "bk.imported";
        // The message for a broken file also carries a reason, which this table doesn't spell out,
        // so for that case only the kind and the title are compared.
        if (std::string(c.box) != "bk.badFile") {
            EXPECT_EQ(w.lastBox(), w.ctx.t(c.box)) << c.text;
        }
        // Size 1 is the default and 2 is the value in each file that has settings to offer, so a
        // refused file that was applied anyway would show here.
        EXPECT_EQ(w.settings.size, applied ? 2 : 1) << c.text;
        EXPECT_EQ(w.saves.size(), applied ? 1u : 0u) << c.text;
        EXPECT_EQ(w.count(events::SETTINGS), applied ? 1 : 0) << c.text;
    }
}

TEST(Backup, RestoreRefusesUnreadableFilesWithTheHostsReason) {
    // The content is nothing but spaces, which is not JSON either. The expected reasons are about
    // size and name, so the host's refusal has to reach the box rather than a parser's complaint.
    struct Case {
        std::string name;
        std::size_t bytes;
        std::string why;  // "*": the system's text
    } cases[] = {
        {"big.json", 2000000, "El archivo es demasiado grande para ser una copia de seguridad"},
        {"b.txt", 10, "Solo se pueden usar archivos .json"},
    };
    for (const auto& c : cases) {
        BackupWorld w;
        w.restore(std::string(c.bytes, ' '), c.name);
        ASSERT_EQ(w.dialogs.boxes.size(), 1u);
        EXPECT_EQ(w.dialogs.boxes[0].kind, MessageKind::Error);
        EXPECT_EQ(w.lastBox(), w.ctx.t("bk.badFile", {{"why", c.why}}));
        EXPECT_TRUE(w.saves.empty());
    }
    BackupWorld w;  // a cancelled dialog says and changes nothing
    w.actions.importBackup();
    w.settle();
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_TRUE(w.sent.empty());
}

TEST(Backup, RestoreAppliesCleanedValues) {
    BackupWorld w;
    w.settings.paused = true;
    w.settings.maxPets = 4;
    w.settings.hideApps = {"old.exe"};
    w.favorites = {"old"};
    Json favs = Json::array();
    // Of the 250 entries 5 are numbers (7, 57, ... 207) and 25 repeat the entry before them (3
    // gives "c2" again). That leaves 220 different names, more than the 200 that are kept.
    for (int i = 0; i < 250; ++i) {
        if (i % 50 == 7) favs.push_back(i);              // numbers are dropped
        else if (i % 10 == 3) favs.push_back("c" + std::to_string(i - 1));  // repeats
        else favs.push_back("c" + std::to_string(i));
    }
    // Two values lie above their limits, so 50 pets must become 20 and size 5 must become 2. The
    // file also tries to change paused and hidden, which a restore must ignore.
    Json backup = {{"app", "Trundlings"},
                   {"settings", {{"maxPets", 50}, {"size", 5}, {"paused", false}, {"hidden", true}}},
                   {"favorites", favs},
                   {"theme", "forest"},
                   {"language", "en"}};
    w.restore(backup.dump());
    EXPECT_EQ(w.lastBox(), w.ctx.t("bk.imported"));
    EXPECT_EQ(w.settings.maxPets, 20);
    EXPECT_EQ(w.settings.size, 2);
    EXPECT_TRUE(w.settings.hideApps.empty()) << "fields the file lacks take their defaults";
    EXPECT_TRUE(w.settings.paused) << "restoring while paused stays paused";
    EXPECT_FALSE(w.settings.hidden);

    // The expected list is worked out independently of the code under test: strings only, first
    // occurrence wins, order kept.
    std::vector<std::string> want;
    for (const Json& f : favs) {
        if (!f.is_string()) continue;
        std::string id = f.get<std::string>();
        if (std::find(want.begin(), want.end(), id) == want.end()) want.push_back(id);
    }
    // Cuts the 220 names to the first 200, so the last one kept is "c227".
    want.resize(200);
    EXPECT_EQ(w.favorites, want);
    EXPECT_EQ(w.stored("favorites"), Json(want).dump());
    EXPECT_EQ(w.theme, "forest");
    EXPECT_EQ(w.catalogue->getLang(), "en");
    EXPECT_EQ(w.stored("lang"), "en");
    // The order matters as well as the calls: the theme is applied before the sky is updated, and
    // the view is drawn last, when theme, favourites and language already have their new values.
    EXPECT_EQ(w.frame, (std::vector<std::string>{"applyTheme forest", "updateSky", "refreshCards",
                                                 "render"}));
    ASSERT_EQ(w.count(events::SETTINGS), 1);
    // The broadcast carries the paused state for the other windows, whereas the saved text is
    // compared with storedSettingsJson, the form meant for the store.
    const Json& sent = w.sent.back().payload;
    EXPECT_EQ(sent["paused"], true);
    EXPECT_EQ(sent["maxPets"], 20);
    ASSERT_EQ(w.saves.size(), 1u);
    EXPECT_EQ(w.saves[0], dumpJson(storedSettingsJson(w.settings)));
}

TEST(Backup, RestoredRecordReadsBackAsItself) {
    // A reminder text cut to 80 units on a space: the next start must load what was restored.
    BackupWorld w;
    // These are 81 units. Cutting at 80 leaves 79 letters and a space, and the space must go too,
    // which gives 79.
    const std::string text = std::string(79, 'a') + " b";
    Json backup = {{"app", "Trundlings"},
                   {"settings", {{"reminders", {{{"id", "r1"}, {"text", text}}}}}}};
    w.restore(backup.dump());
    EXPECT_EQ(w.lastBox(), w.ctx.t("bk.imported"));
    ASSERT_EQ(w.settings.reminders.size(), 1u);
    EXPECT_EQ(w.settings.reminders[0].text, std::string(79, 'a'));
    fake::ScriptedRandom random;
    // Reads the store as a new start would and compares the whole record. If the restore had kept
    // the trailing space, a load that trims it would give a different text.
    EXPECT_EQ(loadSettings(*w.world.store, random), w.settings);
}

TEST(Backup, RestoreKeepsThemeAndLanguageThatAreNotValid) {
    // An unknown name ("rainbow", "fr") and a value of the wrong type (42, null) are treated
    // alike: the current theme and language stay, and the rest of the file is still restored.
    struct Case {
        Json theme, language, settings;
        std::string themeAfter, langAfter;
        bool defaults;
    } cases[] = {
        {"rainbow", "fr", Json::object(), "notebook", "es", true},
        {42, nullptr, Json::object(), "notebook", "es", true},
        {"pixel", "en", {{"size", 1.5}}, "pixel", "en", false},
    };
    for (const auto& c : cases) {
        BackupWorld w;
        // The starting theme is deliberately not "violet", the one a new world has, so keeping the
        // current theme can be told apart from falling back to the default.
        w.theme = "notebook";
        w.settings.opacity = 0.5;
        w.settings.reminders = {{"rA", "a", 5, true}};
        Json b = {{"app", "Trundlings"}, {"settings", c.settings}, {"theme", c.theme},
                  {"language", c.language}};
        w.restore(b.dump());
        EXPECT_EQ(w.theme, c.themeAfter);
        EXPECT_EQ(w.catalogue->getLang(), c.langAfter);
        Settings defaults;
        defaults.size = c.defaults ? 1 : 1.5;
        EXPECT_EQ(w.settings, defaults) << "settings {} restores the defaults";
    }
}

TEST(Backup, ResetAsksThenReturnsToFactoryValues) {
    // langAfter is the stored language, shown the one in use. With "en" stored on a Spanish system
    // the reset switches to Spanish and stores "es". When the stored language already matches the
    // system's, the key is gone afterwards. Regions don't matter, so es-MX counts as "es".
    // Answering no leaves the stored value alone.
    struct Case {
        std::map<std::string, std::string> stored;
        std::vector<std::string> system;
        bool yes;
        std::optional<std::string> langAfter;
        std::string shown;
    } cases[] = {
        {{{"lang", "en"}}, {"es-ES"}, true, "es", "es"},
        {{{"lang", "es"}}, {"es-ES"}, true, std::nullopt, "es"},
        {{}, {"es-MX"}, true, std::nullopt, "es"},
        {{{"lang", "es"}}, {"en-GB"}, true, "en", "en"},
        {{{"lang", "en"}}, {"es-ES"}, false, "en", "en"},
    };
    for (const auto& c : cases) {
        auto stored = c.stored;
        // The welcome mark and the list of pets are not settings, and a reset must leave both as
        // they are.
        stored["welcomeDone"] = "1";
        stored["pets"] = R"(["bob"])";
        stored["theme"] = "galaxy";
        BackupWorld w(stored, c.system);
        // The world's theme member doesn't follow the stored text at the start, so both have to be
        // set.
        w.theme = "galaxy";
        w.favorites = {"bob"};
        w.settings.paused = true;
        w.settings.reminders = {{"rA", "a", 5, true}};
        w.settings.hideApps = {"game.exe"};
        w.settings.size = 2;
        w.dialogs.nextYes = c.yes;
        w.actions.resetEverything();
        w.settle();
        EXPECT_EQ(w.dialogs.askedKind, MessageKind::Warning);
        EXPECT_EQ(w.stored("lang"), c.langAfter);
        EXPECT_EQ(w.catalogue->getLang(), c.shown);
        EXPECT_EQ(w.stored("welcomeDone"), "1");
        EXPECT_EQ(w.stored("pets"), R"(["bob"])");
        // The question itself is still recorded as a warning, but after a no there is no box, no
        // event and no changed value.
        if (!c.yes) {
            EXPECT_TRUE(w.dialogs.boxes.empty());
            EXPECT_EQ(w.settings.size, 2);
            EXPECT_TRUE(w.sent.empty());
            continue;
        }
        Settings defaults;
        // Pausing survives the reset, as it does a restore, so it is the one field that differs
        // from a fresh record.
        defaults.paused = true;
        EXPECT_EQ(w.settings, defaults);
        EXPECT_EQ(w.theme, "violet");
        EXPECT_EQ(w.stored("theme"), "violet");
        EXPECT_TRUE(w.favorites.empty());
        EXPECT_EQ(w.stored("favorites"), "[]");
        ASSERT_EQ(w.dialogs.boxes.size(), 1u);
        EXPECT_EQ(w.lastBox(), w.ctx.t("bk.resetDone"));
        EXPECT_EQ(w.count(events::SETTINGS), 1);
    }
}

}  // namespace
}  // namespace trundle::testing
