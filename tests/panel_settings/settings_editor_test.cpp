/*
 * Exercises the logic behind the settings view without any widgets: sliders, switches, choices,
 * the program list, reminders with their countdowns, the monitor picker, values per character, the
 * shortcut check and autostart. A test calls the editor, moves the fake clock where throttling or
 * timers are involved, and calls settle() so that store writes and answers arrive. It then
 * compares four records of the world: the live settings, the events sent, the texts saved and the
 * frame operations called. What a change must not do, such as saving twice or broadcasting a local
 * effect, is checked along with what it must do.
 */
#include "panel/settings_editor.h"
#include "panel_world.h"
#include "model/events.h"

#include <gtest/gtest.h>

namespace trundle::testing {
namespace {

struct EditorWorld : PanelWorld {
    using PanelWorld::PanelWorld;
    // Initialised after the inherited constructor has filled ctx, so the editor gets a context
    // that is ready to use.
    SettingsEditor editor{ctx};
};

// A drag: one movement every `stepMs` from 100 % to 150 %, then the release.
struct DragCase {
    // The pairs used below give drags of 300, 400, 400 and 600 ms, with movements both faster and
    // slower than the 80 ms limit.
    double stepMs;
    int moves;
};

class ThrottleTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(ThrottleTest, BroadcastsAtMostEvery80MsThenOnceWithOneSaveOnRelease) {
    EditorWorld w;
    const DragCase c = GetParam();
    for (int i = 1; i <= c.moves; ++i) {
        // The last movement gives exactly 1.0 + 0.5 = 1.5, the value that must be in the settings,
        // the last event and the saved text after the release.
        w.editor.moveSlider("size", 1.0 + 0.5 * i / c.moves);
        w.world.time.advance(c.stepMs);
    }
    // Taken before the release, so these are only the events sent while dragging. Nothing may have
    // been saved up to this point.
    std::vector<double> during = w.times(events::SETTINGS);
    EXPECT_TRUE(w.saves.empty());
    ASSERT_FALSE(during.empty());
    for (std::size_t i = 1; i < during.size(); ++i) EXPECT_GE(during[i] - during[i - 1], 80.0);
    // Every movement reached the others within 80 ms.
    EXPECT_LE(during.front(), 80.0);
    double dragTime = c.stepMs * c.moves;
    // At 5 ms and 60 moves the drag lasts 300 ms, and 300 / 80 + 1 = 4.75 allows at most four
    // events for sixty movements.
    EXPECT_LE(static_cast<double>(during.size()), dragTime / 80.0 + 1);

    w.editor.commitSlider();
    // Waits well past the 80 ms window, so a throttled event still pending after the release would
    // fire here and break the count of exactly one more.
    w.world.time.advance(500);
    w.settle();
    EXPECT_EQ(w.count(events::SETTINGS), static_cast<int>(during.size()) + 1);
    ASSERT_EQ(w.saves.size(), 1u);
    EXPECT_EQ(w.settings.size, 1.5);
    EXPECT_EQ(w.sent.back().payload["size"], 1.5);
    EXPECT_NE(w.saves[0].find("\"size\":1.5"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Drags, ThrottleTest,
                         ::testing::Values(DragCase{5, 60}, DragCase{16, 25}, DragCase{40, 10},
                                           DragCase{120, 5}));

TEST(SettingsEditor, SliderValuesSnapToTheirStepsAndRanges) {
    // Values are rounded to a step and then held within the field's range: 1.26 becomes 1.25 while
    // 1.05 is already on a step, 9 stops at 2, and an opacity of 0.2 is raised to 0.3. The pet
    // limit is a whole number and at least 1.
    struct Case {
        const char* field;
        double moved;
        double stored;
    } cases[] = {
        {"size", 1.26, 1.25},   {"size", 9, 2},          {"speed", 0.31, 0.3},
        {"opacity", 0.2, 0.3},  {"soundVolume", 0.52, 0.5}, {"maxPets", 3.4, 3},
        {"maxPets", 0, 1},      {"size", 1.05, 1.05},
    };
    for (const auto& c : cases) {
        EditorWorld w;
        w.editor.moveSlider(c.field, c.moved);
        // Steps such as 0.05 have no exact binary form, so the comparison allows for the last few
        // bits.
        EXPECT_DOUBLE_EQ(w.editor.sliderValue(c.field), c.stored) << c.field << " " << c.moved;
    }
}

TEST(SettingsEditor, LoweringTheLimitRemovesNoPetAndRefreshesTheCards) {
    EditorWorld w;
    w.editor.moveSlider("maxPets", 3);
    w.editor.commitSlider();
    w.world.time.advance(200);
    w.settle();
    EXPECT_EQ(w.settings.maxPets, 3);
    // Comparing the whole list shows that the cards are refreshed once for the drag and that
    // nothing else in the frame is touched.
    EXPECT_EQ(w.frame, std::vector<std::string>{"refreshCards"});
    for (const auto& e : w.sent) {
        EXPECT_EQ(e.name, events::SETTINGS) << "only the record is sent, no pet is removed";
    }
    EXPECT_EQ(w.sent.back().payload["maxPets"], 3);
}

TEST(SettingsEditor, SwitchesSaveAndBroadcastButEffectsAndPauseDoNot) {
    // Two rows break the pattern of one broadcast and one save. Effects are saved and update the
    // sky but aren't sent. Pausing goes through the frame's setPaused, which sends the record, and
    // nothing is saved.
    struct Case {
        const char* field;
        bool on;
        int broadcasts;
        int saves;
        std::vector<std::string> frame;
    } cases[] = {
        {"walkOnWindows", false, 1, 1, {}},
        {"climb", false, 1, 1, {}},
        {"social", false, 1, 1, {}},
        {"sounds", true, 1, 1, {"play pet 0.5"}},
        {"sounds", false, 1, 1, {}},
        {"saver", true, 1, 1, {}},
        {"hideOnFullscreen", false, 1, 1, {}},
        {"effects", false, 0, 1, {"updateSky"}},
        {"paused", true, 1, 0, {"setPaused true"}},
    };
    for (const auto& c : cases) {
        EditorWorld w;
        w.editor.setSwitch(c.field, c.on);
        w.settle();
        EXPECT_EQ(w.count(events::SETTINGS), c.broadcasts) << c.field;
        EXPECT_EQ(static_cast<int>(w.saves.size()), c.saves) << c.field;
        EXPECT_EQ(w.frame, c.frame) << c.field;
        EXPECT_EQ(w.editor.switchValue(c.field), c.on) << c.field;
        // The paused state must not get into the stored text, or the next start could come up
        // paused.
        if (!w.saves.empty()) {
            EXPECT_EQ(w.saves[0].find("paused"), std::string::npos);
        }
    }
}

TEST(SettingsEditor, AnAbilityChangeKeepsTheOthers) {
    EditorWorld w;
    w.editor.setSwitch("split", false);
    // The members are climb, split and follow in this order. Changing one replaces the nested
    // record in the event, so the other two have to be carried along with their values.
    EXPECT_EQ(w.settings.abilities, (Abilities{true, false, true}));
    w.settle();
    EXPECT_EQ(w.sent.back().payload["abilities"], Json::parse(R"({"climb":true,"split":false,"follow":true})"));
}

TEST(SettingsEditor, ChoicesStoreTheOptionValue) {
    EditorWorld w;
    // Only the first pair spells out its type; the rest of the braced list takes it from there.
    for (auto [field, value] : {std::pair{"startWith", "none"}, {"activity", "playful"},
                                {"layer", "bottom"}, {"chatter", "often"}, {"monitor", "1920,0"}}) {
        w.editor.setChoice(field, value);
        EXPECT_EQ(w.editor.choiceValue(field), value);
        // Settling inside the loop makes the last event the one for this field.
        w.settle();
        EXPECT_EQ(w.sent.back().payload[field], value);
    }
    EXPECT_EQ(w.saves.size(), 5u);
}

TEST(SettingsEditor, ResetLookTouchesOnlySizeSpeedAndOpacity) {
    EditorWorld w;
    // The pet limit is changed as well, to show that resetting the look leaves it at 4.
    w.settings.size = 2, w.settings.speed = 0.3, w.settings.opacity = 0.5, w.settings.maxPets = 4;
    w.editor.resetLook();
    w.settle();
    EXPECT_EQ(w.settings.size, 1);
    EXPECT_EQ(w.settings.speed, 1);
    EXPECT_EQ(w.settings.opacity, 1);
    EXPECT_EQ(w.settings.maxPets, 4);
    EXPECT_EQ(w.saves.size(), 1u);
    EXPECT_EQ(w.frame, (std::vector<std::string>{"render", "announce " + w.ctx.t("set.resetDone")}));
}

TEST(SettingsEditor, ProgramNamesFollowTheAddingRules) {
    // The steps share one editor, so "after" is the list built up so far. A name is trimmed, put
    // in lower case and given ".exe" if it lacks it. Blank input and duplicates are ignored
    // without a note, while a colon or a slash is refused with one. The limit is 80 characters
    // with the ending: 76 + 4 fits, 77 + 4 doesn't.
    struct Step {
        std::string typed;
        std::string note;  // a catalogue key or ""
        std::vector<std::string> after;
    };
    EditorWorld w;
    std::vector<Step> steps = {
        {"  Game ", "", {"game.exe"}},
        {"game.exe", "", {"game.exe"}},
        {"GAME", "", {"game.exe"}},
        {"   ", "", {"game.exe"}},
        {"c:game", "apps.bad", {"game.exe"}},
        {"a/b", "apps.bad", {"game.exe"}},
        {std::string(76, 'x'), "", {"game.exe", std::string(76, 'x') + ".exe"}},
        {std::string(77, 'x'), "apps.bad", {"game.exe", std::string(76, 'x') + ".exe"}},
        {"Notepad.EXE", "", {"game.exe", std::string(76, 'x') + ".exe", "notepad.exe"}},
    };
    for (const auto& s : steps) {
        std::string note = w.editor.addApp(s.typed);
        EXPECT_EQ(note, s.note.empty() ? "" : w.ctx.t(s.note)) << s.typed;
        EXPECT_EQ(w.settings.hideApps, s.after) << s.typed;
    }
    w.settle();
    // Nine inputs, but only three changed the list, so ignored and refused names neither save nor
    // broadcast.
    EXPECT_EQ(w.saves.size(), 3u);
    EXPECT_EQ(w.count(events::SETTINGS), 3);
}

TEST(SettingsEditor, TheThirtyFirstProgramIsRefused) {
    EditorWorld w;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(w.editor.addApp("p" + std::to_string(i)), "");
    EXPECT_EQ(w.editor.addApp("one-more"), w.ctx.t("apps.max"));
    EXPECT_EQ(w.settings.hideApps.size(), 30u);
    // A name already there is not refused as the 31st.
    EXPECT_EQ(w.editor.addApp("p3"), "");
    // Removing needs the stored form with ".exe", not the name as it was typed. It frees a place,
    // so the name refused before is now accepted.
    w.editor.removeApp("p3.exe");
    EXPECT_EQ(w.settings.hideApps.size(), 29u);
    EXPECT_EQ(w.editor.addApp("one-more"), "");
    EXPECT_EQ(w.settings.hideApps.back(), "one-more.exe");
}

TEST(SettingsEditor, OpenProgramsListOmitsChosenOnesAndSurvivesAFailure) {
    for (bool fails : {false, true}) {
        EditorWorld w;
        w.world.commands.add("open_apps", {}, [fails](const Json&) {
            if (fails) return CommandResult::fail("sin ventanas");
            return CommandResult::ok(Json::parse(R"(["editor.exe","game.exe","shell.exe"])"));
        });
        w.settings.hideApps = {"game.exe"};
        std::vector<Choice> got;
        w.editor.loadOpenApps([&](std::vector<Choice> c) { got = std::move(c); });
        w.settle();
        // The first entry has an empty value and serves as the prompt. After a failure it is all
        // that remains, so the picker still works. "game.exe" is left out otherwise, since it is
        // on the list already.
        std::vector<Choice> want{{"", w.ctx.t("apps.pickOpen")}};
        if (!fails) want.insert(want.end(), {{"editor.exe", "editor.exe"}, {"shell.exe", "shell.exe"}});
        EXPECT_EQ(got, want) << fails;
    }
}

TEST(SettingsEditor, RemindersAddUpToEightWithFreshIds) {
    EditorWorld w;
    w.world.random.push(0.5);
    EXPECT_EQ(w.editor.addReminder("rem.p1", 45), "");
    ASSERT_EQ(w.settings.reminders.size(), 1u);
    const Reminder& first = w.settings.reminders[0];
    EXPECT_EQ(first.id, "ri0000000");  // 0.5 of 36^8 is "i" followed by zeros
    EXPECT_EQ(first.text, w.ctx.t("rem.p1"));
    EXPECT_EQ(first.every, 45);
    EXPECT_TRUE(first.on);
    // The pushed values are 0.1 to 0.7, so the fifth is 0.5 again and would lead to the id the
    // first reminder already has.
    for (int i = 1; i < 8; ++i) {
        w.world.random.push(i / 10.0);
        EXPECT_EQ(w.editor.addReminder("rem.new", 30), "");
    }
    // The ninth is refused with a note naming the limit, and the save count below shows that it
    // writes nothing.
    EXPECT_EQ(w.editor.addReminder("rem.p2", 20), w.ctx.t("rem.max", {{"n", "8"}}));
    EXPECT_NE(w.ctx.t("rem.max", {{"n", "8"}}).find('8'), std::string::npos);
    EXPECT_EQ(w.settings.reminders.size(), 8u);
    // 0.5 came twice: the second takes the next id.
    EXPECT_EQ(w.settings.reminders[5].id, "ri0000001");
    for (const auto& r : w.settings.reminders) {
        // An id is "r" followed by eight base-36 digits. Half of the range is 18 * 36^7, and digit
        // 18 is "i", which gives the first id above.
        ASSERT_EQ(r.id.size(), 9u);
        EXPECT_EQ(r.id[0], 'r');
        EXPECT_EQ(r.id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz", 1),
                  std::string::npos);
    }
    w.settle();
    EXPECT_EQ(w.saves.size(), 8u);
}

TEST(SettingsEditor, ReminderEditsSnapBackWhenInvalid) {
    // Periods are rounded first and then checked against 1 to 720, so 29.5 becomes 30 while 0.4
    // becomes 0 and is refused. Texts are trimmed and cut to 80 units, and a blank one is refused.
    // A refusal returns the old value for the box to show and saves nothing.
    struct Case {
        const char* box;  // "text" or "every"
        std::string typed;
        std::string shown;
        bool saved;
    } cases[] = {
        {"every", "0", "45", false},       {"every", "721", "45", false},
        {"every", "abc", "45", false},     {"every", "", "45", false},
        {"every", "720", "720", true},     {"every", "1", "1", true},
        {"every", "29.5", "30", true},     {"every", "0.4", "45", false},
        {"text", "    ", "Agua", false},   {"text", "  Estirar  ", "Estirar", true},
        {"text", std::string(90, 'a'), std::string(80, 'a'), true},
        {"text", std::string(79, 'a') + " b", std::string(79, 'a'), true},  // no space left at the cut
    };
    for (const auto& c : cases) {
        EditorWorld w;
        w.settings.reminders = {{"rA", "Agua", 45, true}, {"rB", "Otro", 10, false}};
        std::string shown = std::string(c.box) == "text"
                                ? w.editor.commitReminderText("rA", c.typed)
                                : w.editor.commitReminderPeriod("rA", c.typed);
        EXPECT_EQ(shown, c.shown) << c.box << " '" << c.typed << "'";
        w.settle();
        EXPECT_EQ(w.saves.size(), c.saved ? 1u : 0u) << c.typed;
        // Its neighbour must come through each edit unchanged, whether the edit was accepted or
        // not.
        EXPECT_EQ(w.settings.reminders[1], (Reminder{"rB", "Otro", 10, false}));
        EXPECT_EQ(w.settings.reminders[0].id, "rA");
    }
}

TEST(SettingsEditor, ReminderToggleAndRemoveKeepTheOthersInOrder) {
    EditorWorld w;
    w.settings.reminders = {{"rA", "a", 5, true}, {"rB", "b", 6, true}, {"rC", "c", 7, true}};
    w.editor.toggleReminder("rB");
    EXPECT_FALSE(w.settings.reminders[1].on);
    w.editor.removeReminder("rA");
    ASSERT_EQ(w.settings.reminders.size(), 2u);
    EXPECT_EQ(w.settings.reminders[0].id, "rB");
    EXPECT_EQ(w.settings.reminders[1].id, "rC");
    w.settle();
    // Both actions ran before this settle(), yet each has its own write: they are not merged into
    // one.
    EXPECT_EQ(w.saves.size(), 2u);
}

TEST(FormatLeft, RoundsUpToWholeSeconds) {
    // Any started second counts as a whole one, so 1 ms shows as 0:01 and 3599001 ms already as
    // 1:00:00. Zero and negative times both give 0:00. Minutes get a leading zero only when hours
    // stand before them, as in 1:05:09.
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {61 * 60000 + 1000, "1:01:01"}, {400, "0:01"},     {3000, "0:03"}, {1, "0:01"},
        {0, "0:00"},                    {-50, "0:00"},    {44 * 60000 + 59000, "44:59"},
        {3600000, "1:00:00"},           {3599001, "1:00:00"}, {65 * 60000 + 9000, "1:05:09"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatLeft(c.ms), c.text) << c.ms;
}

TEST(SettingsEditor, CountdownsFollowTheControllersAnswerAndTickOnlyWhileShown) {
    EditorWorld w;
    w.settings.reminders = {{"rOn", "a", 2, true}, {"rOff", "b", 5, false}};
    int paints = 0;
    w.editor.showReminders([&] { ++paints; });
    // Showing the list paints it once at once and asks the controller for the due times, without
    // waiting for its answer.
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(w.count(events::REMINDERS_REQUEST), 1);

    struct Row {
        std::string text;
        double fill;
    };
    auto row = [&](int i) {
        Countdown c = w.editor.countdownOf(w.settings.reminders[i]);
        return Row{c.text, c.fill};
    };
    // Until that answer comes, a reminder that is on shows a waiting text with a full bar, and one
    // that is off shows an empty bar.
    EXPECT_EQ(row(0).text, w.ctx.t("rem.wait"));
    EXPECT_EQ(row(0).fill, 1);
    EXPECT_EQ(row(1).text, w.ctx.t("rem.off"));
    EXPECT_EQ(row(1).fill, 0);

    double now = w.world.time.nowMs();
    // The answer holds points in time on the wall clock, not remaining times. 60000 ms left of a 2
    // minute period makes the bar 0.5 full.
    w.world.bus.emit(events::REMINDERS_STATE, {{"rOn", now + 60000}});
    w.settle();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(row(0).text, w.ctx.t("rem.left", {{"t", "1:00"}}));
    EXPECT_DOUBLE_EQ(row(0).fill, 0.5);

    w.world.time.advance(3000);
    // One repaint per second: two so far plus three ticks.
    EXPECT_EQ(paints, 5);
    EXPECT_EQ(row(0).text, w.ctx.t("rem.left", {{"t", "0:57"}}));
    // Set directly on the record, with no event or tick in between, because the text is worked out
    // from the current settings each time it is asked for.
    w.settings.paused = true;
    EXPECT_EQ(row(0).text, w.ctx.t("rem.paused", {{"t", "0:57"}}));
    w.world.time.advance(120000);
    // With 57 seconds left, 120 more would go below zero, so the countdown has to stop at 0:00
    // with an empty bar.
    EXPECT_EQ(row(0).text, w.ctx.t("rem.paused", {{"t", "0:00"}}));
    EXPECT_EQ(row(0).fill, 0);

    w.editor.hideReminders();
    int before = paints;
    // After hiding, neither the passing of time nor a new answer from the controller may paint,
    // since the view that the callback draws may be gone.
    w.world.time.advance(5000);
    w.world.bus.emit(events::REMINDERS_STATE, Json::object());
    w.settle();
    EXPECT_EQ(paints, before);
    EXPECT_FALSE(w.editor.ticking());
}

TEST(MonitorOptions, SortedWithPrimaryAndRelativePlaces) {
    // Stands in for the catalogue by giving back the key, with the number attached if there is
    // one, so the expected labels show which keys were used and not their wording.
    TextOf t = [](const std::string& key, const Json& vars) {
        return vars.contains("n") ? key + vars["n"].get<std::string>() : key;
    };
    // A monitor's value is its corner as "x,y", so it doesn't depend on the order in which the
    // system lists the monitors. They are numbered after sorting, from left to right or top to
    // bottom, and their places are relative to the primary. With fewer than two, "auto" is the
    // only option.
    struct Case {
        std::vector<RectI> monitors;
        std::vector<Choice> options;
    } cases[] = {
        {{{0, 0, 1920, 1080}}, {{"auto", "mon.auto"}}},
        {{},{{"auto", "mon.auto"}}},
        {{{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}, {-1600, 0, 1600, 900}},
         {{"auto", "mon.auto"},
          {"-1600,0", "mon.n1 \u00b7 1600\u00d7900 \u00b7 mon.left"},
          {"0,0", "mon.n2 \u00b7 1920\u00d71080 \u00b7 mon.primary"},
          {"1920,0", "mon.n3 \u00b7 1280\u00d71024 \u00b7 mon.right"}}},
        {{{0, 1080, 800, 600}, {0, -768, 1024, 768}, {0, 0, 1920, 1080}},
         {{"auto", "mon.auto"},
          {"0,-768", "mon.n1 \u00b7 1024\u00d7768 \u00b7 mon.above"},
          {"0,0", "mon.n2 \u00b7 1920\u00d71080 \u00b7 mon.primary"},
          {"0,1080", "mon.n3 \u00b7 800\u00d7600 \u00b7 mon.below"}}},
        // No monitor at 0,0: the first in order is the primary.
        {{{500, 0, 800, 600}, {100, 0, 400, 300}},
         {{"auto", "mon.auto"},
          {"100,0", "mon.n1 \u00b7 400\u00d7300 \u00b7 mon.primary"},
          {"500,0", "mon.n2 \u00b7 800\u00d7600 \u00b7 mon.right"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(monitorOptions(c.monitors, t), c.options);
}

TEST(SettingsEditor, MonitorPickerKeepsAStoredValueThatMatchesNothing) {
    EditorWorld w;
    w.world.desktop.monitorList = {fake::monitorAt(0, 0, 1920, 1080)};
    EXPECT_EQ(w.editor.monitorChoices().size(), 1u) << "one monitor: the row stays hidden";
    w.world.desktop.monitorList.push_back(fake::monitorAt(1920, 0, 1280, 1024));
    // A corner that belongs to no connected monitor, as after unplugging one.
    w.settings.monitor = "-1280,0";
    auto options = w.editor.monitorChoices();
    ASSERT_EQ(options.size(), 3u);
    // The picker shows "auto" for it, but the stored value stays and nothing is saved, so the
    // choice applies again once that monitor is back.
    EXPECT_EQ(shownMonitor(options, w.settings.monitor), "auto");
    EXPECT_EQ(w.settings.monitor, "-1280,0");
    EXPECT_EQ(shownMonitor(options, "1920,0"), "1920,0");
    w.settle();
    EXPECT_TRUE(w.saves.empty());
}

TEST(SettingsEditor, PerCharacterValuesDropOnesAndEmptyEntries) {
    EditorWorld w;
    w.editor.moveCharacterSlider("bob", "size", 1.5);
    w.editor.moveCharacterSlider("bob", "speed", 0.5);
    EXPECT_EQ(w.editor.characterValue("bob", "size"), 1.5);
    EXPECT_EQ(w.editor.characterValue("ann", "size"), 1.0);
    // A value of 1 means no override, so the size is removed while the entry stays for the sake of
    // its speed.
    w.editor.moveCharacterSlider("bob", "size", 1.0);
    ASSERT_EQ(w.settings.perCharacter.size(), 1u);
    EXPECT_FALSE(w.settings.perCharacter[0].second.size.has_value());
    EXPECT_EQ(w.settings.perCharacter[0].second.speed, 0.5);
    // A difference as small as 1e-10 counts as 1. With the last override gone, the whole entry
    // must disappear.
    w.editor.moveCharacterSlider("bob", "speed", 1.0 + 1e-10);
    EXPECT_TRUE(w.settings.perCharacter.empty());

    w.editor.moveCharacterSlider("bob", "size", 2);
    w.editor.moveCharacterSlider("bob", "speed", 2);
    w.editor.moveCharacterSlider("ann", "speed", 0.3);
    w.editor.resetCharacter("bob");
    ASSERT_EQ(w.settings.perCharacter.size(), 1u);
    EXPECT_EQ(w.settings.perCharacter[0].first, "ann");
    w.editor.closeCharacterDialog();
    w.world.time.advance(200);
    w.settle();
    // Seven slider movements, a reset and the closing of the dialog come to just two writes.
    EXPECT_EQ(w.saves.size(), 2u);
    EXPECT_EQ(w.sent.back().payload["perCharacter"], Json::parse(R"({"ann":{"speed":0.3}})"));
}

TEST(SettingsEditor, TheShortcutCheckAsksAfter600Ms) {
    // With shortcuts switched off the question is never asked. If asking fails with an exception,
    // no note appears either, because that doesn't prove the shortcut is taken.
    struct Case {
        bool hotkeys, held, throws;
        std::string note;
        int questions;
    } cases[] = {
        {true, true, false, "", 1},
        {true, false, false, "set.hotkeysFail", 1},
        {true, false, true, "", 1},
        {false, false, false, "", 0},
    };
    for (const auto& c : cases) {
        EditorWorld w;
        w.settings.hotkeys = c.hotkeys;
        w.shortcuts.held = c.held;
        w.shortcuts.throws = c.throws;
        std::vector<std::string> notes;
        w.editor.checkShortcut([&](const std::string& n) { notes.push_back(n); });
        // The note is cleared at once, so an old warning doesn't stay visible during the 600 ms
        // wait.
        EXPECT_EQ(notes, std::vector<std::string>{""});
        w.world.time.advance(599);
        EXPECT_EQ(w.shortcuts.questions, 0);
        w.world.time.advance(1);
        EXPECT_EQ(w.shortcuts.questions, c.questions);
        std::string last = notes.back();
        EXPECT_EQ(last, c.note.empty() ? "" : w.ctx.t(c.note));
    }
}

TEST(SettingsEditor, AutostartSwitchOverTheHostCommands) {
    // "shown" is what the switch displays after reading, with no value if the read failed, and
    // "after" is its state once the user has flipped it. In the last case switching on fails, so
    // the state returns to off with a note giving the host's reason.
    struct Case {
        Json got;
        bool getFails;
        bool setFails;
        std::optional<bool> shown;
        bool after;
        bool notes;
    } cases[] = {
        {true, false, false, true, false, false},
        {false, false, false, false, true, false},
        {nullptr, true, false, std::nullopt, true, false},
        {false, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        EditorWorld w;
        std::vector<bool> setTo;
        w.world.commands.add("autostart_get", {}, [&](const Json&) {
            return c.getFails ? CommandResult::fail("no") : CommandResult::ok(c.got);
        });
        w.world.commands.add("autostart_set", {{"enabled", ArgType::Boolean}}, [&](const Json& a) {
            setTo.push_back(a["enabled"].get<bool>());
            return c.setFails ? CommandResult::fail("Acceso denegado") : CommandResult::ok();
        });
        std::optional<bool> shown = !c.shown;
        w.editor.readAutostart([&](std::optional<bool> v) { shown = v; });
        w.settle();
        EXPECT_EQ(shown, c.shown);
        // A failed read counts as off, so flipping the switch then asks the host to turn autostart
        // on.
        bool state = shown.value_or(false);
        // A text no callback would give, so an expected empty note proves that the callback ran.
        std::string note = "x";
        w.editor.setAutostart(!state, [&](bool s, const std::string& n) { state = s, note = n; });
        w.settle();
        EXPECT_EQ(setTo, std::vector<bool>{!shown.value_or(false)});
        EXPECT_EQ(state, c.after);
        EXPECT_EQ(note, c.notes ? w.ctx.t("set.autostartFail", {{"why", "Acceso denegado"}}) : "");
        EXPECT_TRUE(w.saves.empty()) << "autostart is not part of the settings";
    }
}

}  // namespace
}  // namespace trundle::testing
