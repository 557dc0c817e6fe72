// The panel's logic on the fake shell: start-up, welcome flow, status, themes and their
// window effect, the sky, counts, the language switch and announcements.
#include "fake_panel_view.h"
#include "fake_shell.h"
#include "panel/panel_logic.h"
#include "model/events.h"

#include <gtest/gtest.h>

namespace trundle::panel {
namespace {

// Drives the logic with no widgets at all: FakePanelView notes what it is asked, and the fake
// world supplies store, bus, commands, random numbers and clock. A Scene lays out the stored
// values and three characters, and run() starts the logic on the view. A test then calls the logic
// or emits a bus event and reads the view's notes, the store or the events in sent. Bus events
// need the loop drained before their effect is checked, and timed effects happen only when the
// test advances the clock.
Json character(const std::string& id, const std::string& name) {
    Json doc = {{"id", id}, {"name", name}, {"animations", {{"idle", {{"frames", {"a.png"}}}}}}};
    return Json{{"id", id}, {"json", doc.dump()}};
}

using Stored = std::vector<std::pair<std::string, std::string>>;

struct Scene {
    fake::World world;
    fake::FakeWindow window{"panel"};
    // Made from world and window in the initializer list, so it has to stay declared after both.
    RoleEnv env;
    FakePanelView view;
    // Declared after env and view, so it is destroyed before them.
    std::unique_ptr<PanelLogic> logic;
    std::vector<std::pair<std::string, Json>> sent;

    // With nothing stored the logic starts on the welcome pages, so tests of the views pass
    // welcomeDone.
    explicit Scene(Stored stored = {},
                   std::vector<std::string> languages = {"en-US"})
        : env(world.env("panel", &window)) {
        for (const auto& [k, v] : stored) world.store->set(k, v, "test");
        // Deliberately out of order, and with a lower-case and an accented name, so that the
        // sorting has something to do.
        Json list = Json::array({character("zed", "Zed"), character("ana", "ana"),
                                 character("emil", "Émil")});
        world.commands.add("list_characters", {},
                           [list](const Json&) { return CommandResult::ok(list); });
        world.bus.setTap([this](const std::string& n, const Json& p) { sent.emplace_back(n, p); });
        logic = std::make_unique<PanelLogic>(env, languages);
    }
    // Kept apart from the constructor, so a test can first change the view's answers, the commands
    // or the random numbers.
    void run() {
        logic->run(view);
        world.loop.drain();
    }
    // Plays the part of the controller reporting its counts; the drain delivers the event before
    // the caller looks.
    void pets(Json counts) {
        world.bus.emit(events::PETS, Json{{"counts", std::move(counts)}, {"max", 10}});
        world.loop.drain();
    }
    int sentCount(const std::string& name) const {
        return int(std::count_if(sent.begin(), sent.end(),
                                 [&](const auto& e) { return e.first == name; }));
    }
    // An empty optional tells a key that was never written from one that holds a value.
    std::optional<std::string> stored(const std::string& key) { return world.store->get(key); }
};

TEST(PanelStart, StepsRunInOrderAndAskForCountsLast) {
    Scene s(Stored{{"pets", R"(["zed","zed","ana"])"}, {"favorites", R"(["ana", 3, "zed"])"},
             {"welcomeDone", "1"}});
    s.run();
    // The whole list is compared, so an extra render or a second theme call fails as well as a
    // wrong order.
    EXPECT_EQ(s.view.calls, (std::vector<std::string>{"mark Trundlings", "theme violet", "frame",
                                                       "render"}));
    EXPECT_EQ(s.sentCount(events::PETS_REQUEST), 1);
    // No counts event has arrived, so these come from the stored list: zed twice and ana once.
    EXPECT_EQ(s.logic->state().counts, (std::map<std::string, int>{{"ana", 1}, {"zed", 2}}));
    // The 3 in the stored favourites is not text and is dropped; the others keep their order.
    EXPECT_EQ(s.logic->state().favorites, (std::vector<std::string>{"ana", "zed"}));
    // Sorted by name in the language's collation: case and accents do not push names apart.
    std::vector<std::string> names;
    for (const auto& c : s.logic->state().characters) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ana", "Émil", "Zed"}));
    EXPECT_EQ(s.view.status.textKey, "status.many");
    EXPECT_EQ(s.stored("theme"), std::nullopt);  // applied, not stored
}

TEST(PanelStart, AFailedCharacterListIsLoggedAndLeavesTheListEmpty) {
    Scene s(Stored{{"welcomeDone", "1"}});
    // Assigned in place, so the table keeps its address and pointers to it taken earlier see the
    // failing command.
    s.world.commands = CommandTable();
    s.world.commands.add("list_characters", {},
                         [](const Json&) { return CommandResult::fail("sin carpeta"); });
    s.run();
    EXPECT_TRUE(s.logic->state().characters.empty());
    auto lines = s.world.log.recent();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Leer personajes: sin carpeta") != std::string::npos;
    }));
}

TEST(PanelWelcome, FlowTable) {
    struct Case {
        const char* name;
        std::function<void(PanelLogic&)> act;
        std::string view;
    };
    const std::vector<Case> cases = {
        {"settings in the rail", [](PanelLogic& l) { l.goTo("settings"); }, "settings"},
        {"help in the rail", [](PanelLogic& l) { l.goTo("help"); }, "help"},
        {"skip on page 1", [](PanelLogic& l) { l.finishWelcome(); }, "characters"},
        {"start on page 4",
         [](PanelLogic& l) {
             // Three calls lead from step 0 to step 3, the last page; the fourth ends the welcome.
             for (int i = 0; i < 4; ++i) l.welcomeNext();
         },
         "characters"},
        {"back then skip on page 2",
         [](PanelLogic& l) {
             // Forward twice and back once: 0, 1, 2, 1.
             l.welcomeNext();
             l.welcomeNext();
             l.welcomeBack();
             EXPECT_EQ(l.state().step, 1);
             l.finishWelcome();
         },
         "characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.run();
        ASSERT_TRUE(s.logic->state().welcome);
        EXPECT_EQ(s.logic->state().step, 0);
        EXPECT_EQ(s.view.status.railCurrent, "");  // no rail highlight on the welcome pages
        c.act(*s.logic);
        EXPECT_FALSE(s.logic->state().welcome);
        EXPECT_EQ(s.logic->state().view, c.view);
        EXPECT_EQ(s.view.status.railCurrent, c.view);
        // Leaving the welcome replaces the page under the user, so the focus has to move along
        // with it.
        EXPECT_EQ(s.view.calls.back(), "render focus");
        EXPECT_EQ(s.stored("welcomeDone"), "1");
        // For good: the next panel starts on the views.
        FakePanelView again;
        // A second logic on the same env reads the same store, as after a restart. Its view is
        // declared first and so outlives it.
        PanelLogic next(s.env, {"en"});
        next.run(again);
        EXPECT_FALSE(next.state().welcome);
    }
}

TEST(PanelWelcome, HelpShowsThePagesAgainFromPageOneAndSkipReturnsToCharacters) {
    Scene s(Stored{{"welcomeDone", "1"}});
    s.run();
    s.logic->goTo("help");
    s.logic->showWelcomeAgain();
    EXPECT_TRUE(s.logic->state().welcome);
    EXPECT_EQ(s.logic->state().step, 0);
    EXPECT_EQ(s.view.status.railCurrent, "");
    // The mark stays while the pages are shown again, so closing the panel halfway does not bring
    // them back at the next start.
    EXPECT_EQ(s.stored("welcomeDone"), "1");
    s.logic->finishWelcome();
    // The end of the welcome leads to characters, not back to the help view it was opened from.
    EXPECT_EQ(s.logic->state().view, "characters");
}

TEST(PanelStatus, PetsAndPauseTable) {
    struct Case {
        Json counts;
        bool paused;
        StatusLine expected;
    };
    // Counts are summed over the characters, so 3 and 2 give 5. Pause wins over the count for both
    // dot and text, but the number is still carried; the fifth value is true whenever that number
    // is above zero.
    const std::vector<Case> cases = {
        {Json::object(), false, {StatusDot::Idle, "status.none", 0, false, false, "characters"}},
        {{{"zed", 1}}, false, {StatusDot::Active, "status.one", 1, false, true, "characters"}},
        {{{"zed", 3}, {"ana", 2}}, false,
         {StatusDot::Active, "status.many", 5, false, true, "characters"}},
        {Json::object(), true, {StatusDot::Paused, "status.paused", 0, true, false, "characters"}},
        {{{"zed", 1}}, true, {StatusDot::Paused, "status.paused", 1, true, true, "characters"}},
        {{{"zed", 5}}, true, {StatusDot::Paused, "status.paused", 5, true, true, "characters"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts.dump() + (c.paused ? " paused" : ""));
        Scene s(Stored{{"welcomeDone", "1"}});
        s.run();
        // Counts arrive before the pause, so the paused rows also show that pausing leaves the
        // number alone.
        s.pets(c.counts);
        if (c.paused) s.logic->setPaused(true);
        EXPECT_EQ(s.view.status, c.expected);
    }
}

TEST(PanelStatus, CountsKeepOnlyWholeNumbersAboveZero) {
    Scene s(Stored{{"welcomeDone", "1"}});
    s.run();
    // Of the seven, 0 and -2 are not above zero, 1.5 is not whole, and the text and the null are
    // not numbers. 3.0 is whole and counts as 3, so the total is 2 + 3 = 5.
    s.pets({{"a", 0}, {"b", -2}, {"c", 1.5}, {"d", 2}, {"e", "3"}, {"f", 3.0}, {"g", nullptr}});
    EXPECT_EQ(s.logic->state().counts, (std::map<std::string, int>{{"d", 2}, {"f", 3}}));
    EXPECT_EQ(s.view.status.pets, 5);
    // Replaces the earlier counts with nothing; d and f must not survive a malformed record.
    s.pets(Json::array());  // not a record: no pets
    EXPECT_TRUE(s.logic->state().counts.empty());
}

TEST(PanelPause, SendsTheWholeRecordAnnouncesAndLeavesCountsToTheController) {
    Scene s(Stored{{"welcomeDone", "1"}});
    s.run();
    s.pets({{"zed", 2}});
    s.logic->setPaused(true);
    s.world.loop.drain();
    ASSERT_EQ(s.sentCount(events::SETTINGS), 1);
    auto it = std::find_if(s.sent.begin(), s.sent.end(),
                           [](const auto& e) { return e.first == events::SETTINGS; });
    EXPECT_EQ(it->second["paused"], true);
    EXPECT_TRUE(it->second.contains("effects"));  // the whole record
    EXPECT_EQ(s.view.live.back(), "");             // emptied first...
    // Stops one millisecond short of the delay, so that the next step shows exactly when the text
    // appears.
    s.world.time.advance(29);
    EXPECT_EQ(s.view.live.back(), "");
    s.world.time.advance(1);
    EXPECT_EQ(s.view.live.back(), "Characters paused");  // ...then said 30 ms later
    // Sends the request and changes nothing itself: zed stays at 2 until the controller reports
    // new counts.
    s.logic->removeAll();
    s.world.loop.drain();
    EXPECT_EQ(s.sentCount(events::CLEAR), 1);
    EXPECT_EQ(s.logic->state().counts.at("zed"), 2);
    // A record from elsewhere resumes: the status follows; the settings view redraws.
    s.logic->goTo("settings");
    // Remembered after goTo(), whose own render would otherwise be counted with the redraw under
    // test.
    int renders = s.view.renders;
    // Paused was true until now, so this is a change. The record names that one setting alone, and
    // the panel has to cope with it.
    s.world.bus.emit(events::SETTINGS, Json{{"paused", false}});
    s.world.loop.drain();
    EXPECT_FALSE(s.view.status.paused);
    EXPECT_EQ(s.view.renders, renders + 1);
    s.world.bus.emit(events::SETTINGS, Json{{"paused", false}, {"size", 1.5}});
    s.world.loop.drain();
    EXPECT_EQ(s.view.renders, renders + 1);  // paused unchanged: no redraw
}

TEST(PanelAnnounce, TheSameMessageTwiceIsSaidTwice) {
    Scene s(Stored{{"welcomeDone", "1"}});
    s.run();
    s.logic->announce("Hola");
    s.world.time.advance(30);
    s.logic->announce("Hola");
    s.world.time.advance(30);
    // The empty text between the two makes the second message a change; the same text set over
    // itself would give a screen reader nothing new to say.
    EXPECT_EQ(s.view.live, (std::vector<std::string>{"", "Hola", "", "Hola"}));
}

TEST(PanelTheme, StoredValueOutsideTheListReadsAsVioletAndStaysUntouched) {
    Scene s(Stored{{"theme", "sepia"}, {"welcomeDone", "1"}});
    s.run();
    EXPECT_EQ(s.logic->shownTheme(), "violet");
    EXPECT_EQ(s.logic->currentTheme(), "violet");
    // The fallback applies to reading only. The unknown value stays in the store until a theme is
    // chosen, as the next step does.
    EXPECT_EQ(s.stored("theme"), "sepia");
    s.logic->applyTheme("pixel");
    EXPECT_EQ(s.stored("theme"), "pixel");
}

TEST(PanelTheme, GlassAskedTwiceStaysOnAndVioletClearsIt) {
    Scene s(Stored{{"welcomeDone", "1"}});
    s.view.dark = true;
    s.run();
    s.logic->applyTheme("glass");
    s.logic->applyTheme("glass");
    // The effect is asked for again although glass is already on, and the zero clears below show
    // that it is not taken down in between.
    ASSERT_EQ(s.view.tints.size(), 2u);
    EXPECT_EQ(s.view.tints[1], (theme::Rgba{22, 16, 42, 140}));
    EXPECT_TRUE(s.logic->glassOn());
    EXPECT_EQ(s.view.clears, 0);
    s.logic->applyTheme("violet");
    EXPECT_FALSE(s.logic->glassOn());
    EXPECT_EQ(s.view.clears, 1);
    EXPECT_EQ(s.stored("theme"), "violet");
}

TEST(PanelTheme, GlassFallsBackToMicaThenToTheSolidColour) {
    struct Case {
        bool effects, acrylic, mica;
        // How many times mica is tried: 0 where acrylic already worked or effects are ruled out, 1
        // where acrylic failed.
        int micas;
        bool on;
        std::string shown;
    };
    // The last row has both effects working but the view unable to take them: neither is asked
    // for, and the solid colour is used at once.
    const std::vector<Case> cases = {
        {true, true, true, 0, true, "theme glass"},
        {true, false, true, 1, true, "theme glass"},
        {true, false, false, 1, false, "theme glass solid"},
        {false, true, true, 0, false, "theme glass solid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.effects) + std::to_string(c.acrylic) + std::to_string(c.mica));
        Scene s(Stored{{"theme", "glass"}, {"welcomeDone", "1"}});
        s.view.effects = c.effects;
        s.view.acrylicWorks = c.acrylic;
        s.view.micaWorks = c.mica;
        s.run();
        EXPECT_EQ(s.view.micas, c.micas);
        EXPECT_EQ(s.logic->glassOn(), c.on);
        EXPECT_EQ(s.logic->noBackdrop(), !c.on);
        // Entry 0 is the window mark, so the theme call is entry 1.
        EXPECT_EQ(s.view.calls[1], c.shown);
        EXPECT_EQ(s.view.tints.size(), c.effects ? 1u : 0u);
    }
}

TEST(PanelSky, EffectsOffRemovesTheSkyAndOnRebuildsItAtNewPositions) {
    Scene s(Stored{{"theme", "galaxy"}, {"welcomeDone", "1"}});
    // Every draw now gives 0.25, so each expected value below is its range's start plus a quarter
    // of its width.
    s.world.random.setFallback(0.25);
    s.run();
    ASSERT_TRUE(s.view.skyShown);
    ASSERT_EQ(s.view.sky.stars.size(), 90u);
    // Each star draws size, colour, twinkle period, phase, x, y.
    const Star& first = s.view.sky.stars[0];
    EXPECT_TRUE(first.sparkle);
    // 7 + 1.25 = 8.25 for a sparkle; the plain star further down starts its range at 2 and gets
    // 2.625.
    EXPECT_DOUBLE_EQ(first.size, 7 + 0.25 * 5);
    EXPECT_EQ(first.color, theme::hex(0xCFE0FF));  // index floor(0.25 * 5) = 1
    EXPECT_DOUBLE_EQ(first.twinkleMs, 3000 + 0.25 * 6000);
    // A quarter of the view's size of 980 by 680, so the star lands at (245, 170).
    EXPECT_DOUBLE_EQ(first.x, 0.25 * 980);
    EXPECT_DOUBLE_EQ(first.y, 0.25 * 680);
    EXPECT_FALSE(s.view.sky.stars[1].sparkle);
    EXPECT_DOUBLE_EQ(s.view.sky.stars[1].size, 2 + 0.25 * 2.5);
    EXPECT_TRUE(s.view.sky.stars[6].sparkle);
    EXPECT_TRUE(s.view.sky.galaxies);
    // The first shooting star after 1.5 + 0.25 * 2.5 s.
    s.world.time.advance(2124);
    EXPECT_TRUE(s.view.shots.empty());
    s.world.time.advance(1);
    ASSERT_EQ(s.view.shots.size(), 1u);
    EXPECT_DOUBLE_EQ(s.view.shots[0].x, 0.4375 * 980);
    EXPECT_DOUBLE_EQ(s.view.shots[0].angleDeg, 23);
    EXPECT_DOUBLE_EQ(s.view.shots[0].distance, 395);
    EXPECT_DOUBLE_EQ(s.view.shots[0].durationMs, 800);

    s.world.bus.emit(events::SETTINGS, Json{{"effects", false}});
    s.world.loop.drain();
    EXPECT_FALSE(s.view.skyShown);
    EXPECT_EQ(s.logic->skyShown(), "");
    // The first wait is at most 1.5 + 2.5 = 4 s, so 20 s is ample for a timer left running to show
    // itself.
    s.world.time.advance(20000);
    EXPECT_EQ(s.view.shots.size(), 1u);  // the pending shooting star went with the sky

    // Another fallback tells a rebuilt sky from the old one shown again: the first star moves from
    // x 245 to x 735.
    s.world.random.setFallback(0.75);
    s.world.bus.emit(events::SETTINGS, Json{{"effects", true}});
    s.world.loop.drain();
    ASSERT_TRUE(s.view.skyShown);
    // Counts calls to showSky(): one from the start and one from turning the effects back on.
    EXPECT_EQ(s.view.skies, 2);
    EXPECT_DOUBLE_EQ(s.view.sky.stars[0].x, 0.75 * 980);
    EXPECT_DOUBLE_EQ(s.view.sky.stars[0].y, 0.75 * 680);
}

TEST(PanelSky, TableAndReducedMotion) {
    struct Case {
        const char* theme;
        bool reduced;
        std::size_t stars;
        bool galaxies;
        bool shooting;
    };
    // Reduced motion keeps the galaxy theme's 90 stars and its galaxies and leaves out the
    // shooting stars. A theme with no stars gets no sky at all.
    const std::vector<Case> cases = {
        {"forest", false, 46, false, false}, {"galaxy", false, 90, true, true},
        {"galaxy", true, 90, true, false},   {"violet", false, 0, false, false},
        {"notebook", false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + (c.reduced ? " reduced" : ""));
        Scene s(Stored{{"theme", c.theme}, {"welcomeDone", "1"}});
        s.view.reducedMotion = c.reduced;
        s.run();
        EXPECT_EQ(s.view.skyShown, c.stars > 0);
        EXPECT_EQ(s.view.sky.stars.size(), c.stars);
        EXPECT_EQ(s.view.sky.galaxies, c.galaxies);
        // Without a sky the view still holds its default one, whose flag is false whatever the
        // system asks.
        EXPECT_EQ(s.view.sky.reducedMotion, c.reduced && c.stars > 0);
        // A full minute, so that an empty list means no shooting stars and not just a long wait.
        s.world.time.advance(60000);
        EXPECT_EQ(!s.view.shots.empty(), c.shooting);
        // The checks below index into the stars, which a theme without a sky does not have.
        if (c.stars == 0) continue;
        // Forest: one colour; every 4th star a sparkle.
        if (std::string(c.theme) == "forest") {
            EXPECT_EQ(s.view.sky.stars[3].color, theme::hex(0xFFF3B8));
            EXPECT_TRUE(s.view.sky.stars[4].sparkle);
            EXPECT_FALSE(s.view.sky.stars[5].sparkle);
        }
    }
}

TEST(PanelSky, WanderingLegsAndTwinkleFollowTheirRanges) {
    // Both legs draw from this one script in turn, so a change in how many numbers nextLeg() takes
    // shifts the second leg.
    fake::ScriptedRandom r({0.5, 0.5, 0.0, 1.0, 0.5, 0.5, 1.0});
    Star from;
    from.x = 0, from.y = 0;
    Leg near = nextLeg(from, r, {100, 100});  // 50, 50: 70.7 px at 40 ms per px = 2828 ms
    EXPECT_NEAR(near.durationMs, std::hypot(50, 50) * 40, 1e-9);
    // At 40 ms per pixel, a leg shorter than 2000 / 40 = 50 pixels would fall below the minimum
    // and is held there.
    Leg tiny = nextLeg(Star{false, 2, {}, 0, 0, 100, 50}, r, {100, 100});
    EXPECT_DOUBLE_EQ(tiny.durationMs, MIN_LEG_MS);  // at least 2000 ms
    Star s;
    // With phase 0 the star is dimmest at the start of its period and brightest halfway, at 2000
    // of 4000 ms. Reduced motion gives one fixed opacity instead.
    s.twinkleMs = 4000;
    EXPECT_NEAR(starOpacity(s, 0, false), 0.2, 1e-9);
    EXPECT_NEAR(starOpacity(s, 2000, false), 0.95, 1e-9);
    EXPECT_DOUBLE_EQ(starOpacity(s, 2000, true), RESTING_STAR_OPACITY);
}

TEST(PanelLanguage, SwitchKeepsViewAndQueryResortsAndDoesNotMoveTheFocus) {
    Scene s(Stored{{"welcomeDone", "1"}}, {"en-US"});
    s.run();
    s.logic->goTo("settings");
    // Set straight in the state, as there is no search field here; the switch must not reset it.
    s.logic->state().query = "ze";
    // Taken after goTo(), so that only the language switch can change the number.
    int focusMoves = s.view.focusMoves;
    s.logic->setLang("es");
    // Lets the 30 ms of the announcement pass, or the last live text would still be the empty one.
    s.world.time.advance(30);
    EXPECT_EQ(s.logic->state().view, "settings");
    EXPECT_EQ(s.logic->state().query, "ze");
    EXPECT_EQ(s.view.focusMoves, focusMoves);
    // The chrome is rebuilt before the view is rendered, and the plain "render" after it means
    // that the focus was left where it was.
    EXPECT_EQ(s.view.calls[s.view.calls.size() - 2], "chrome");
    EXPECT_EQ(s.view.calls.back(), "render");
    // The language is announced by its own name, so going back to English below says "English".
    EXPECT_EQ(s.view.live.back(), "Español");
    EXPECT_EQ(s.stored("lang"), "es");
    // Collation of the new language.
    EXPECT_EQ(s.logic->state().characters.front().name, "ana");
    s.logic->setLang("en");
    s.world.time.advance(30);
    EXPECT_EQ(s.view.live.back(), "English");
}

}  // namespace
}  // namespace trundle::panel
