// The settings part inside the real panel logic, on the fake shell: what the view's handlers
// ask of the panel reaches its state, its themes, its announcements and its widgets.
#include "../panel/fake_panel_view.h"
#include "host/other_commands.h"
#include "model/events.h"
#include "panel/panel_logic.h"
#include "panel/settings_part.h"
#include "panel_world.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace trundle::testing {
namespace {

// A view that answers dialogs() with the scripted ones and keeps each request for a character
// dialog as an (id, name) pair instead of opening anything, so a test can compare the whole list.
struct DialogView : FakePanelView {
    ScriptedDialogs scripted;
    std::vector<std::pair<std::string, std::string>> opened;
    Dialogs* dialogs() override { return &scripted; }
    void openCharacterDialog(const std::string& id, const std::string& name) override {
        opened.emplace_back(id, name);
    }
};

// The order of the members matters: env is built from world and window, so both come before it,
// and logic, which is given env and view, is destroyed before them.
struct LogicWorld {
    fake::World world;
    fake::FakeWindow window{"panel"};
    RoleEnv env;
    DialogView view;
    TempDir dir;
    std::unique_ptr<PanelLogic> logic;
    std::vector<SentEvent> sent;

    LogicWorld() : env(world.env("panel", &window)) {
        // The stored values and the commands are in place before the logic is made and run, so the
        // panel starts with bob listed and as the only favourite.
        world.store->set("welcomeDone", "1", "setup");
        world.store->set("favorites", R"(["bob"])", "setup");
        Json doc = {{"id", "bob"}, {"name", "Bob"}, {"animations", {{"idle", {{"frames", {"a.png"}}}}}}};
        world.commands.add("list_characters", {}, [doc](const Json&) {
            return CommandResult::ok(Json::array({Json{{"id", "bob"}, {"json", doc.dump()}}}));
        });
        world.commands.add("read_text_file", {{"path"}}, [](const Json& a) {
            return readTextFile(a["path"].get<std::string>());
        });
        world.bus.setTap([this](const std::string& n, const Json& p) {
            sent.push_back({n, p, world.time.now()});
        });
        logic = std::make_unique<PanelLogic>(env, std::vector<std::string>{"en-US"});
        logic->run(view);
        logic->goTo("settings");
        world.loop.drain();
    }
    SettingsPart& part() { return logic->part<SettingsPart>(); }
    // The first drain runs what is queued, advance(0) fires the timers already due without moving
    // the clock, and the second drain runs what those timers queued.
    void settle() {
        world.loop.drain();
        world.time.advance(0);
        world.loop.drain();
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : sent) n += e.name == name;
        return n;
    }
};

TEST(SettingsPart, PauseFromTheSwitchGoesThroughThePanelOnceTheHandlerReturned) {
    LogicWorld w;
    int renders = w.view.renders;
    w.part().editor().setSwitch("paused", true);
    EXPECT_TRUE(w.logic->settings().paused);   // the switch reads it back at once
    EXPECT_EQ(w.view.renders, renders);        // the row is not replaced under its handler
    // Up to here only the state has changed. The broadcast and the redraw wait for settle(), which
    // is why both are counted before and after it.
    EXPECT_EQ(w.count(events::SETTINGS), 0);
    w.settle();
    EXPECT_EQ(w.count(events::SETTINGS), 1);
    EXPECT_TRUE(w.sent.back().payload["paused"].get<bool>());
    EXPECT_TRUE(w.view.status.paused);
    EXPECT_EQ(w.view.renders, renders + 1);
    // The announcement reaches the live region a little later than the redraw, so the clock has to
    // move on first.
    w.world.time.advance(30);
    EXPECT_EQ(w.view.live.back(), "Characters paused");
}

TEST(SettingsPart, RestoreReachesThePanelsThemeFavouritesAndLanguage) {
    LogicWorld w;
    w.logic->setPaused(true);
    w.settle();
    // Read once the pause has settled, so that a higher number later can come only from the
    // import.
    int changes = w.view.changes;
    // The scripted dialog hands this path to the import. The favourites hold a duplicate and a
    // number, and ["ann", "ann", 3, "cy"] must come out as ["ann", "cy"].
    w.view.scripted.nextPath = w.dir.write("b.json", R"({"app": "Trundlings", "settings": {"size": 1.5},
        "favorites": ["ann", "ann", 3, "cy"], "theme": "galaxy", "language": "es"})").string();
    w.part().backup().importBackup();
    w.settle();
    EXPECT_EQ(w.logic->shownTheme(), "galaxy");
    EXPECT_EQ(w.logic->skyShown(), "galaxy");
    EXPECT_EQ(w.logic->state().favorites, (std::vector<std::string>{"ann", "cy"}));
    EXPECT_EQ(w.world.store->get("favorites"), R"(["ann","cy"])");
    EXPECT_EQ(w.logic->catalogue().getLang(), "es");
    EXPECT_DOUBLE_EQ(w.logic->settings().size, 1.5);
    EXPECT_TRUE(w.logic->settings().paused);  // restoring while paused stays paused
    EXPECT_GT(w.view.changes, changes);       // the characters view hears of it
    ASSERT_FALSE(w.view.scripted.boxes.empty());
    EXPECT_EQ(w.view.scripted.boxes.back().kind, MessageKind::Info);
}

TEST(SettingsPart, CharacterDialogOpensByIdOfAListedCharacter) {
    LogicWorld w;
    EXPECT_FALSE(openCharacterSettings(*w.logic, "ghost"));
    EXPECT_TRUE(openCharacterSettings(*w.logic, "bob"));
    // Exactly one entry also shows that the unknown id opened nothing.
    EXPECT_EQ(w.view.opened, (std::vector<std::pair<std::string, std::string>>{{"bob", "Bob"}}));
}

}  // namespace
}  // namespace trundle::testing
