// The controller's tray icon gets a new native menu only when what it shows changed: the
// hiding poll re-sends the settings record every 1.5 s while the pets are hidden, and each
// replaced menu would close under the user's pointer.
#include "fake_shell.h"
#include "roles/controller.h"
#include "model/events.h"
#include "roles/monitors.h"
#include "roles/tray_menu.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

// Shows nothing and only records. The menu handed to create() is counted but not kept, so set
// holds replacements alone.
struct RecordingTray : TrayFacility {
    int created = 0;
    std::vector<TrayMenu> set;
    void remove(const std::string&) override {}
    void create(const std::string&, const std::string&, const TrayMenu&, Callbacks) override {
        ++created;
    }
    void setMenu(const std::string&, const TrayMenu& menu) override { set.push_back(menu); }
};

struct Scene {
    fake::World world;
    RoleEnv env = world.env("main");
    RecordingTray facility;
    std::string lang = "es";
    // Declared after the facility it calls and before the controller whose hooks it fills.
    // Destruction in reverse order ends the controller first, then the tray, then the facility.
    std::unique_ptr<ControllerTray> tray;
    std::unique_ptr<Controller> controller;
    bool fullscreen = false;

    Scene() {
        world.store->set("welcomeDone", "1", "panel");
        world.store->set("settings", R"({"hideOnFullscreen": true})", "panel");
        // Reads the flag at each call, so a test can flip fullscreen and have the next poll notice
        // it.
        world.commands.add("fullscreen_app_active", {},
                           [this](const Json&) { return CommandResult::ok(fullscreen); });
        // Puts the language in front of every text, so changing lang changes the menu's content. A
        // key "k" with n=1 gives "es:k n=1".
        TextLookup text = [this](const std::string& key,
                                 const std::map<std::string, std::string>& vars) {
            std::string out = lang + ":" + key;
            for (const auto& [k, v] : vars) out += " " + k + "=" + v;
            return out;
        };
        tray = std::make_unique<ControllerTray>(facility, text, env.logger());
        ControllerHooks hooks;
        // The hooks must be filled before they are moved into the controller, and the tray
        // attached before run() starts producing changes.
        tray->fillHooks(hooks);
        hooks.startMonitors = [](Monitors& m) { m.start(nullptr); };
        controller = std::make_unique<Controller>(env, Available{{"a", "A"}}, std::move(hooks));
        tray->attach(*controller);
        controller->run();
        world.loop.drain();
    }
    // Moves the fake clock and then runs what is queued, so polls happen without real waiting.
    void advance(double ms) {
        world.time.advance(ms);
        world.loop.drain();
    }
    void send(const std::string& name, Json payload) {
        world.bus.emit(name, std::move(payload));
        world.loop.drain();
    }
};

TEST(TrayRebuild, TheNativeMenuIsReplacedOnlyWhenItsContentChanges) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> act;
        int setMenus;
    } cases[] = {
        {"hidden by a full-screen program, then three more polls",
         [](Scene& s) {
             s.fullscreen = true;
             s.advance(4 * HIDING_POLL_MS);
         },
         0},
        {"an identical settings record",
         [](Scene& s) { s.send(events::SETTINGS, settingsToJson(s.controller->settings())); }, 0},
        {"a pet added", [](Scene& s) { s.send(events::ADD, "a"); }, 1},
        {"paused", [](Scene& s) { s.controller->setPaused(true); }, 1},
        {"the language changed",
         [](Scene& s) {
             // The new language reaches the menu only when rebuild() asks for the texts again.
             s.lang = "en";
             s.tray->rebuild();  // what the catalogue's language listener does
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        ASSERT_EQ(s.facility.created, 1);
        // These polls pass before the list is cleared, so the count covers the case's own action
        // alone.
        s.advance(3 * HIDING_POLL_MS);  // the polls while nothing changes
        s.facility.set.clear();
        c.act(s);
        EXPECT_EQ(static_cast<int>(s.facility.set.size()), c.setMenus);
    }
}

TEST(TrayRebuild, WhileHiddenTheSettingsStillGoOutEveryPoll) {
    // The record keeps overruling other roles' records; only the tray stays untouched.
    Scene s;
    int records = 0;
    // The comparison adds 1 for a settings record and 0 for other events.
    s.world.bus.setTap([&](const std::string& name, const Json&) { records += name == events::SETTINGS; });
    s.facility.set.clear();
    s.fullscreen = true;
    s.advance(4 * HIDING_POLL_MS);
    // Four poll periods pass and three records are enough, which leaves a margin of one.
    EXPECT_GE(records, 3);
    EXPECT_TRUE(s.controller->settings().hidden);
    EXPECT_TRUE(s.facility.set.empty());
}

}  // namespace
}  // namespace trundle
