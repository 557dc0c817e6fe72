/*
 * Runs the controller's background work on a simulated clock: reminders, automatic hiding, the
 * window list and global hotkeys, plus the parser for key combinations. Scene builds a controller
 * whose monitors get fake shortcuts and a fake screen saver, and whose host queries answer from
 * fields a test may change at any time. A query's answer or a bus event is handled only when the
 * loop is drained, so advanceTo moves the clock in small steps and drains after each. A tap on the
 * bus collects what is sent, and `timeline` keeps one chosen event with its times, so tests can
 * check both the moment and the content.
 */
#include "roles/monitors.h"
#include "core/screen_saver.h"
#include "fake_shell.h"
#include "platform/hotkeys.h"
#include "roles/controller.h"
#include "model/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace trundle {
namespace {

// Global shortcuts as a recording: combinations "another program" holds cannot be taken.
struct FakeShortcuts : GlobalShortcuts {
    bool present = true;
    std::set<std::string> takenElsewhere;
    std::map<std::string, Handler> held;
    // Counts attempts, refused ones included, so a test can show that nothing was even tried.
    int registrations = 0;
    int unregistrations = 0;

    bool available() const override { return present; }
    // A refusal fills in the error and stores nothing; a success keeps the handler so that press()
    // can call it.
    bool registerHotkey(const std::string& combo, Handler handler, std::string& error) override {
        ++registrations;
        if (takenElsewhere.count(combo)) {
            error = "BadAccess (10)";
            return false;
        }
        held[combo] = std::move(handler);
        return true;
    }
    void unregisterAll() override {
        ++unregistrations;
        held.clear();
    }
    bool isRegistered(const std::string& combo) const override { return held.count(combo) > 0; }
    // A press and its release, as the system reports them.
    void press(const std::string& combo) {
        // Works on a copy, because the handler may cause the shortcuts to be registered anew,
        // which would destroy the function being run. at() throws if the combination isn't held.
        auto handler = held.at(combo);
        handler(true);
        handler(false);
    }
};

// The screen saver, switched by the test; a switch is told at once, as the display server does.
struct FakeSaver : ScreenSaver {
    bool on = false;
    std::function<void()> changed;
    int refreshes = 0;
    bool active() const override { return on; }
    void onChange(std::function<void()> f) override { changed = std::move(f); }
    // Only counts. It never reports a change, so hiding seen in a test comes from set() or from
    // reading active().
    void refresh() override { ++refreshes; }
    void set(bool value) {
        // The state changes before the callback runs, because the listener may read active() from
        // inside it.
        on = value;
        if (changed) changed();
    }
};

// A controller with its monitors started on the fake shell; host queries answer from fields.
struct Scene {
    fake::World world;
    RoleEnv env = world.env("main");
    FakeShortcuts keys;
    FakeSaver saver;
    std::vector<std::pair<std::string, Json>> sent;
    // Declared after the shortcuts and the saver, so it is destroyed before them.
    std::unique_ptr<Controller> controller;
    int trayRebuilds = 0;

    Json fullscreen = false;  // null: the query fails
    Json foreground = nullptr;
    // A separate flag is needed here because null is a valid answer, meaning that no app is in
    // front.
    bool foregroundFails = false;
    Json windows = Json::array();
    bool windowsFail = false;
    // Calls per command name. Looking up a command that was never called gives 0.
    std::map<std::string, int> queries;

    explicit Scene(const std::string& settings = "{}", bool withShortcuts = true) {
        // The commands are added before the controller runs, so the first poll already finds them.
        // The lambdas read the fields at call time, which lets a test change an answer midway.
        world.commands.add("fullscreen_app_active", {}, [this](const Json&) {
            ++queries["fullscreen_app_active"];
            return fullscreen.is_null() ? CommandResult::fail("sin respuesta")
                                        : CommandResult::ok(fullscreen);
        });
        world.commands.add("foreground_app", {}, [this](const Json&) {
            ++queries["foreground_app"];
            return foregroundFails ? CommandResult::fail("sin respuesta")
                                   : CommandResult::ok(foreground);
        });
        world.commands.add("list_windows", {}, [this](const Json&) {
            ++queries["list_windows"];
            return windowsFail ? CommandResult::fail("sin respuesta") : CommandResult::ok(windows);
        });
        // In place before the controller is built, so `sent` includes what it broadcasts at start.
        world.bus.setTap(
            [this](const std::string& name, const Json& p) { sent.emplace_back(name, p); });
        world.store->set("welcomeDone", "1", "panel");
        world.store->set("settings", settings, "panel");
        ControllerHooks hooks;
        hooks.rebuildTray = [this] { ++trayRebuilds; };
        hooks.startMonitors = [this, withShortcuts](Monitors& m) {
            // A null pointer plays a system without global shortcuts.
            m.start(withShortcuts ? &keys : nullptr);
            m.watchScreenSaver(&saver);
        };
        controller =
            std::make_unique<Controller>(env, Available{{"a", "A"}, {"b", "B"}}, std::move(hooks));
        controller->run();
        world.loop.drain();
    }

    // Moves the clock in 50 ms steps, delivering events and answers after each.
    void advanceTo(double t) {
        // Small steps let each poll's answer arrive before the next poll is due. One big jump
        // would run several polls with the first still unanswered. The rest is made up below, so 0
        // to 120 goes 50, 100, 120; a time already past does nothing.
        while (world.time.now() + 50 <= t) {
            world.time.advance(50);
            world.loop.drain();
        }
        if (world.time.now() < t) {
            world.time.advance(t - world.time.now());
            world.loop.drain();
        }
    }
    void send(const std::string& name, Json payload = nullptr) {
        world.bus.emit(name, std::move(payload));
        world.loop.drain();
    }
    // Reminder times go out as wall-clock milliseconds, while tests think in the monotonic clock.
    // The difference between the two clocks converts t.
    double wall(double t) const { return world.time.nowMs() - world.time.now() + t; }

    // (monotonic time, payload) of every send of one event.
    std::vector<std::pair<double, Json>> timeline;
    void record(const std::string& event) {
        // Takes the place of the constructor's tap, so it has to go on filling `sent` or
        // payloads() would miss later events. It does not empty `timeline`.
        world.bus.setTap([this, event](const std::string& name, const Json& p) {
            sent.emplace_back(name, p);
            if (name == event) timeline.emplace_back(world.time.now(), p);
        });
    }
    std::vector<Json> payloads(const std::string& event) const {
        std::vector<Json> out;
        for (const auto& [name, p] : sent)
            if (name == event) out.push_back(p);
        return out;
    }
    // Asks for the schedule and returns the latest state sent, or null if there is none. The
    // answer is itself a REMINDERS_STATE event, so it also lands in `timeline` when that event is
    // being recorded.
    Json reminderState() {
        send(events::REMINDERS_REQUEST);
        auto states = payloads(events::REMINDERS_STATE);
        return states.empty() ? Json() : states.back();
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& e : controller->roster()) out.push_back(e.label);
        return out;
    }
};

// `every` is in minutes.
Json reminder(const std::string& id, int every, const std::string& text = "Agua", bool on = true) {
    return Json{{"id", id}, {"text", text}, {"every", every}, {"on", on}};
}

// The first 10-second check at or after `t`.
double firstCheckFrom(double t) {
    // An exact multiple is kept: with checks every 10 s, 85000 gives 90000 and 90000 stays 90000.
    return std::ceil(t / REMINDER_CHECK_MS) * REMINDER_CHECK_MS;
}

TEST(Reminders, FiresAtTheFirstCheckAtOrAfterItsInterval) {
    struct Case {
        double addedAt;
        // Added at 25 s with one minute, the reminder is due at 85 s and shown at the 90 s check.
        // Added at 30 s it is due exactly at 90 s, and that check must already count. Added at 4 s
        // with two minutes: due at 124 s, shown at 130 s.
        int every;
    } cases[] = {{0, 1}, {25000, 1}, {30000, 1}, {4000, 2}};
    for (const auto& c : cases) {
        Scene s;
        s.record(events::REMIND);
        s.advanceTo(c.addedAt);
        s.send(events::SETTINGS, Json{{"reminders", {reminder("r1", c.every)}}});
        double due = c.addedAt + c.every * 60000.0;
        double fires = firstCheckFrom(due);
        // Stops a millisecond early to show that nothing comes before the expected check.
        s.advanceTo(fires - 1);
        EXPECT_TRUE(s.timeline.empty()) << c.addedAt;
        s.advanceTo(fires);
        ASSERT_EQ(s.timeline.size(), 1u) << c.addedAt;
        EXPECT_EQ(s.timeline[0].second, (Json{{"label", s.labels().at(0)}, {"text", "Agua"}}));
        EXPECT_LT(fires - due, REMINDER_CHECK_MS);
        // The next showing counts from this one.
        EXPECT_EQ(s.reminderState(), (Json{{"r1", s.wall(fires) + c.every * 60000.0}}))
            << c.addedAt;
    }
}

TEST(Reminders, SeveralDueAtOnceEachPickTheirOwnPet) {
    Scene s;
    s.send(events::ADD, "b");
    s.send(events::ADD, "a");
    s.record(events::REMIND);
    s.send(events::SETTINGS,
           Json{{"reminders", {reminder("r1", 1, "uno"), reminder("r2", 1, "dos")}}});
    // Queued after the pets are added, so nothing done for them can use up these numbers. Each
    // reminder draws one: 0.0 picks the first of the three pets and 0.99 the last.
    s.world.random.push(0.0);
    s.world.random.push(0.99);
    s.advanceTo(60000);
    auto labels = s.labels();
    ASSERT_EQ(s.timeline.size(), 2u);
    EXPECT_EQ(s.timeline[0].second, (Json{{"label", labels.front()}, {"text", "uno"}}));
    EXPECT_EQ(s.timeline[1].second, (Json{{"label", labels.back()}, {"text", "dos"}}));
}

TEST(Reminders, BlockedReminderRetriesEveryMinuteUntilTheObstacleIsGone) {
    enum class Obstacle { Paused, HiddenByHotkey, NoPets };
    struct Case {
        Obstacle obstacle;
        // Cleared at 135 s, the reminder was blocked once at 120 s and shows at 180 s. Cleared at
        // 190 s, it was blocked at 120 and 180 s and shows at 240 s. With 250 s, a third block at
        // 240 s moves it to 300 s.
        double clearedAt;
    } cases[] = {
        {Obstacle::Paused, 135000},         {Obstacle::Paused, 190000},
        {Obstacle::HiddenByHotkey, 135000}, {Obstacle::HiddenByHotkey, 250000},
        {Obstacle::NoPets, 135000},         {Obstacle::NoPets, 190000},
    };
    for (const auto& c : cases) {
        Scene s(c.obstacle == Obstacle::NoPets ? R"({"startWith":"none"})" : "{}");
        // The obstacle is in place before the reminder is added, so even the first due time is
        // blocked.
        if (c.obstacle == Obstacle::Paused) s.send(events::SETTINGS, Json{{"paused", true}});
        if (c.obstacle == Obstacle::HiddenByHotkey) s.keys.press(HIDE_HOTKEY);
        s.record(events::REMIND);
        const int every = 2;  // longer than the retry, so the two cannot be confused
        s.send(events::SETTINGS, Json{{"reminders", {reminder("r1", every)}}});

        // Due after `every` minutes; retried a minute after each blocked check.
        double retry = every * 60000.0;
        while (retry < c.clearedAt) {
            s.advanceTo(retry);
            // A blocked check moves the time on by the retry delay, not by the reminder's own
            // interval.
            EXPECT_EQ(s.reminderState(), (Json{{"r1", s.wall(retry) + REMINDER_RETRY_MS}}));
            retry += REMINDER_RETRY_MS;
        }
        s.advanceTo(c.clearedAt);
        EXPECT_TRUE(s.timeline.empty());
        if (c.obstacle == Obstacle::Paused) s.send(events::SETTINGS, Json{{"paused", false}});
        if (c.obstacle == Obstacle::HiddenByHotkey) s.keys.press(HIDE_HOTKEY);
        if (c.obstacle == Obstacle::NoPets) s.send(events::ADD, "a");

        // Removing the obstacle shows nothing by itself; the reminder still waits for the retry
        // already scheduled.
        s.advanceTo(retry - 1);
        EXPECT_TRUE(s.timeline.empty()) << c.clearedAt;
        s.advanceTo(retry);
        ASSERT_EQ(s.timeline.size(), 1u) << c.clearedAt;
        EXPECT_EQ(s.timeline[0].first, retry);
        // Once shown, it goes back to its normal interval, counted from the late showing and not
        // from the original due time.
        EXPECT_EQ(s.reminderState(), (Json{{"r1", s.wall(retry) + every * 60000.0}}));
    }
}

TEST(Reminders, TextChangeKeepsTheCountdownAndOtherChangesRestartOrDropIt) {
    struct Case {
        const char* what;
        // An empty list stands for removing r1 altogether.
        std::vector<Json> changes;  // sent in order at 50 s
        bool scheduled;
        // A restart counts from the change at 50 s: three minutes give 230 s, and off then on with
        // two minutes gives 170 s. A new text keeps the original 120 s.
        bool restarted;
    } cases[] = {
        {"text", {reminder("r1", 2, "Estirarse")}, true, false},
        {"interval", {reminder("r1", 3)}, true, true},
        {"off", {reminder("r1", 2, "Agua", false)}, false, false},
        {"off and on", {reminder("r1", 2, "Agua", false), reminder("r1", 2)}, true, true},
        {"removed", {}, false, false},
    };
    for (const auto& c : cases) {
        Scene s;
        // r2 stays the same in every record, so it shows that changing one reminder leaves the
        // others' countdowns alone.
        s.send(events::SETTINGS, Json{{"reminders", {reminder("r1", 2), reminder("r2", 5)}}});
        Json before = s.reminderState();
        s.advanceTo(50000);
        for (const auto& r : c.changes)
            s.send(events::SETTINGS, Json{{"reminders", {r, reminder("r2", 5)}}});
        if (c.changes.empty()) s.send(events::SETTINGS, Json{{"reminders", {reminder("r2", 5)}}});
        Json after = s.reminderState();
        EXPECT_EQ(after["r2"], before["r2"]) << c.what;
        EXPECT_EQ(after.contains("r1"), c.scheduled) << c.what;
        if (!c.scheduled) continue;
        // The last change decides, so "off and on" is measured by the record that switched it on
        // again.
        int every = c.changes.back()["every"].get<int>();
        Json expected = c.restarted ? Json(s.wall(50000) + every * 60000.0) : before["r1"];
        EXPECT_EQ(after["r1"], expected) << c.what;
    }
}

TEST(Reminders, StateGoesOutEveryTenSecondsAndOnChange) {
    Scene s;
    s.record(events::REMINDERS_STATE);
    s.advanceTo(30000);
    // The state goes out at 10, 20 and 30 s although no reminder is set.
    ASSERT_EQ(s.timeline.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.timeline[i].first, REMINDER_CHECK_MS * double(i + 1));
    s.timeline.clear();
    s.send(events::SETTINGS, Json{{"reminders", {reminder("r1", 2)}}});
    ASSERT_EQ(s.timeline.size(), 1u);  // the schedule changed at once
    EXPECT_EQ(s.timeline[0].second, (Json{{"r1", s.wall(30000) + 120000}}));
}

TEST(Hiding, FullScreenForegroundAppAndHideHotkeyCombine) {
    struct Case {
        const char* name;
        bool hideOnFullscreen;
        Json fullscreen;  // null: the query fails
        std::vector<std::string> hideApps;
        Json foreground;
        bool foregroundFails;
        // Each press flips the user's own switch, so two presses cancel out but do not lift hiding
        // that has another cause.
        int hidePresses;
        // The causes combine with "or". A query that fails counts as no reason to hide, and app
        // names must match in case as well.
        bool hidden;
    } cases[] = {
        {"nothing", true, false, {}, nullptr, false, 0, false},
        {"full screen", true, true, {}, nullptr, false, 0, true},
        {"full screen ignored", false, true, {}, nullptr, false, 0, false},
        {"full screen query fails", true, nullptr, {}, nullptr, false, 0, false},
        {"named app in front", false, false, {"notepad.exe"}, "notepad.exe", false, 0, true},
        {"names compare exactly", false, false, {"notepad.exe"}, "Notepad.exe", false, 0, false},
        {"no app in front", false, false, {"notepad.exe"}, nullptr, false, 0, false},
        {"foreground query fails", false, false, {"notepad.exe"}, nullptr, true, 0, false},
        {"hotkey alone", false, false, {}, nullptr, false, 1, true},
        {"hotkey twice", false, false, {}, nullptr, false, 2, false},
        {"hotkey and full screen", true, true, {}, nullptr, false, 1, true},
        {"hotkey twice, full screen", true, true, {}, nullptr, false, 2, true},
        {"hotkey twice, app in front", true, false, {"game.exe"}, "game.exe", false, 2, true},
    };
    for (const auto& c : cases) {
        Json settings{{"hideOnFullscreen", c.hideOnFullscreen}, {"hideApps", c.hideApps}};
        Scene s(settings.dump());
        s.fullscreen = c.fullscreen;
        s.foreground = c.foreground;
        s.foregroundFails = c.foregroundFails;
        for (int i = 0; i < c.hidePresses; ++i) s.keys.press(HIDE_HOTKEY);
        // Exactly one hiding poll, so each query count below can only be 0 or 1.
        s.advanceTo(HIDING_POLL_MS);
        EXPECT_EQ(s.controller->settings().hidden, c.hidden) << c.name;
        // Queries only when a setting needs them.
        EXPECT_EQ(s.queries["fullscreen_app_active"], c.hideOnFullscreen ? 1 : 0) << c.name;
        EXPECT_EQ(s.queries["foreground_app"], c.hideApps.empty() ? 0 : 1) << c.name;
        auto broadcasts = s.payloads(events::SETTINGS);
        if (c.hidden) {
            ASSERT_FALSE(broadcasts.empty()) << c.name;
            // The broadcast carries the controller's whole settings record, not just the hidden
            // flag.
            EXPECT_EQ(broadcasts.back(), settingsToJson(s.controller->settings())) << c.name;
        }
    }
}

TEST(Hiding, StaysHiddenUntilBothFullScreenAndHotkeyAreGone) {
    Scene s;
    s.fullscreen = true;
    s.advanceTo(1500);
    s.keys.press(HIDE_HOTKEY);
    EXPECT_TRUE(s.controller->monitors().userHidden());
    // Full screen ends while the user's switch is still on, leaving one cause in place.
    s.fullscreen = false;
    s.advanceTo(3000);
    EXPECT_TRUE(s.controller->settings().hidden);  // the hotkey still hides them

    s.record(events::SETTINGS);
    // The last cause goes with this press, and the pets return without waiting for the next poll.
    s.keys.press(HIDE_HOTKEY);
    s.world.loop.drain();
    EXPECT_FALSE(s.controller->settings().hidden);
    s.advanceTo(9000);
    // One broadcast ends the hiding; later polls send nothing.
    ASSERT_EQ(s.timeline.size(), 1u);
    EXPECT_EQ(s.timeline[0].second["hidden"], false);
}

TEST(Hiding, RecordGoesOutEveryPollWhileHiddenAndOverrulesOtherRoles) {
    Scene s;
    s.fullscreen = true;
    s.record(events::SETTINGS);
    s.advanceTo(4 * HIDING_POLL_MS);
    // Sent again at each poll even though nothing changed, so a role that missed or overwrote the
    // flag is put right.
    ASSERT_EQ(s.timeline.size(), 4u);
    for (const auto& [t, p] : s.timeline) EXPECT_EQ(p["hidden"], true) << t;

    // A panel broadcast with hidden false unhides the pets until the next poll.
    s.send(events::SETTINGS, Json{{"hidden", false}});
    // The controller takes over the incoming record as it is; only the next poll looks at full
    // screen again and hides the pets once more.
    EXPECT_FALSE(s.controller->settings().hidden);
    s.advanceTo(5 * HIDING_POLL_MS);
    EXPECT_TRUE(s.controller->settings().hidden);
}

TEST(Hiding, ScreenSaverHidesAtOnceNewPetsStartHiddenAndItsEndShowsThem) {
    Scene s;
    s.record(events::SETTINGS);
    s.advanceTo(100);
    // At 100 ms no poll is due yet, so hiding at this moment can only come from the saver's own
    // callback.
    s.saver.set(true);
    s.world.loop.drain();
    // Hidden at once, not at the next hiding poll, through the one `hidden` switch.
    EXPECT_TRUE(s.controller->monitors().saverActive());
    EXPECT_TRUE(s.controller->settings().hidden);
    ASSERT_EQ(s.timeline.size(), 1u);
    EXPECT_EQ(s.timeline[0].first, 100);
    EXPECT_EQ(s.timeline[0].second["hidden"], true);
    s.advanceTo(3100);
    EXPECT_TRUE(s.controller->settings().hidden);
    EXPECT_EQ(s.saver.refreshes, 2);  // asked again at each hiding poll

    // A pet added meanwhile is told before it starts, so it is never shown.
    s.send(events::ADD, "b");
    std::string added = s.controller->roster().back().label;
    EXPECT_EQ(s.world.windows.open.at(added).params, (Json{{"char", "b"}, {"hidden", "1"}}));
    // The new window must not take the focus, least of all while the saver runs.
    EXPECT_FALSE(s.world.windows.open.at(added).takesFocus);

    s.timeline.clear();
    s.saver.set(false);
    s.world.loop.drain();
    EXPECT_FALSE(s.controller->settings().hidden);
    ASSERT_EQ(s.timeline.size(), 1u);
    EXPECT_EQ(s.timeline[0].second["hidden"], false);
    s.send(events::ADD, "a");
    // When the pets are shown the parameter is missing altogether, not set to "0".
    EXPECT_EQ(s.world.windows.open.at(s.controller->roster().back().label).params,
              (Json{{"char", "a"}}));

    // The saver ending while the hotkey hides the pets leaves them hidden.
    s.keys.press(HIDE_HOTKEY);
    s.saver.set(true);
    // On and off without a drain in between: the result must follow from the causes that remain,
    // here the hotkey.
    s.saver.set(false);
    s.world.loop.drain();
    EXPECT_TRUE(s.controller->settings().hidden);
}

// Builds its own world because Scene's saver is off until the constructor has finished, and here
// it must be on before run().
TEST(Hiding, SaverAlreadyOnWhenTheMonitorsStartHidesTheRestoredPets) {
    fake::World world;
    RoleEnv env = world.env("main");
    FakeSaver saver;
    saver.on = true;
    world.store->set("welcomeDone", "1", "panel");
    // A saved pet, so that run() itself opens a window.
    world.store->set("pets", "[\"a\"]", "panel");
    ControllerHooks hooks;
    hooks.startMonitors = [&](Monitors& m) { m.watchScreenSaver(&saver); };
    Controller controller(env, Available{{"a", "A"}}, std::move(hooks));
    controller.run();
    world.loop.drain();
    ASSERT_EQ(controller.roster().size(), 1u);
    EXPECT_TRUE(controller.settings().hidden);
    // The window was created with the flag, so the monitors knew the saver's state before the pet
    // was opened.
    EXPECT_EQ(world.windows.open.at(controller.roster()[0].label).params["hidden"], "1");
}

TEST(WindowList, WithWalkOnWindowsOffAnEmptyListGoesOutOnceASecond) {
    Scene s(R"({"walkOnWindows":false})");
    s.record(events::WINDOWS);
    s.advanceTo(10000);
    // With the setting off the host is not asked at all; the empty list tells the pets that there
    // is nothing to walk on.
    EXPECT_EQ(s.queries["list_windows"], 0);
    ASSERT_GE(s.timeline.size(), 9u);
    EXPECT_EQ(s.timeline[0].first, WINDOW_POLL_MS);
    for (std::size_t i = 0; i < s.timeline.size(); ++i) {
        EXPECT_EQ(s.timeline[i].second, Json::array());
        if (i == 0) continue;
        double gap = s.timeline[i].first - s.timeline[i - 1].first;
        // A resend waits until more than WINDOWS_RESEND_MS has passed, and that is checked only at
        // polls, so it can come up to one poll interval late.
        EXPECT_GT(gap, WINDOWS_RESEND_MS);
        EXPECT_LE(gap, WINDOWS_RESEND_MS + WINDOW_POLL_MS);
    }
}

TEST(WindowList, ChangedListsGoOutAtOnceAndFailuresSendAnEmptyList) {
    Scene s;
    Json one = Json::array({Json{{"id", 7}, {"x", 10}, {"y", 20}, {"w", 300}, {"h", 200}}});
    s.windows = one;
    s.record(events::WINDOWS);
    s.advanceTo(900);
    ASSERT_EQ(s.timeline.size(), 1u);  // unchanged lists wait for the second to pass
    EXPECT_EQ(s.timeline[0].second, one);
    // Six queries in 900 ms, so one every 150 ms; only the first led to a broadcast.
    EXPECT_EQ(s.queries["list_windows"], 6);

    Json two = one;
    two[0]["x"] = 11;
    s.windows = two;
    // The next poll falls at 1050, just 900 ms after the send at 150. That is too early for a
    // resend, so the changed x alone causes this broadcast.
    s.advanceTo(1050);
    ASSERT_EQ(s.timeline.size(), 2u);
    EXPECT_EQ(s.timeline[1], (std::pair<double, Json>{1050, two}));

    s.windowsFail = true;
    s.advanceTo(1200);
    ASSERT_EQ(s.timeline.size(), 3u);
    // A failed query counts as an empty list, so pets don't keep standing on windows that may be
    // gone. As a change it goes out at once.
    EXPECT_EQ(s.timeline[2].second, Json::array());
}

TEST(WindowList, NothingIsAskedOrSentWhilePausedHiddenOrWithoutPets) {
    struct Case {
        const char* name;
        const char* settings;
        // Null means that nothing is sent; the "no pets" case gets its state from the stored
        // settings.
        Json change;  // sent as trundle:settings from the panel
    } cases[] = {
        {"paused", "{}", Json{{"paused", true}}},
        {"no pets", R"({"startWith":"none"})", nullptr},
    };
    for (const auto& c : cases) {
        Scene s(c.settings);
        if (!c.change.is_null()) s.send(events::SETTINGS, c.change);
        s.record(events::WINDOWS);
        s.advanceTo(3000);
        EXPECT_EQ(s.queries["list_windows"], 0) << c.name;
        EXPECT_TRUE(s.timeline.empty()) << c.name;
    }
    // Kept out of the table because this state comes from a key press and not from a settings
    // record.
    Scene hidden;
    hidden.keys.press(HIDE_HOTKEY);
    hidden.record(events::WINDOWS);
    hidden.advanceTo(3000);
    EXPECT_EQ(hidden.queries["list_windows"], 0);
    EXPECT_TRUE(hidden.timeline.empty());
}

TEST(WindowList, OneRequestAtATime) {
    // Moves the clock directly instead of through advanceTo, whose drains would deliver the
    // answer. Five polls fall due while the first request is still open.
    Scene s;
    // Answers are held back: polls that come meanwhile do not ask again.
    s.world.time.advance(5 * WINDOW_POLL_MS);
    EXPECT_EQ(s.queries["list_windows"], 1);
    s.world.loop.drain();
    // With the answer delivered, the next poll may ask again.
    s.world.time.advance(WINDOW_POLL_MS);
    EXPECT_EQ(s.queries["list_windows"], 2);
}

TEST(Hotkeys, PauseTogglesAndHideTogglesOnPressOnly) {
    Scene s;
    EXPECT_TRUE(s.keys.isRegistered(PAUSE_HOTKEY));
    EXPECT_TRUE(s.keys.isRegistered(HIDE_HOTKEY));
    // The tray was already rebuilt during start, so only the difference counts.
    int rebuilds = s.trayRebuilds;
    s.record(events::SETTINGS);
    // press() also reports the release. If releases toggled too, each round would end where it
    // began and the expected values would not alternate.
    for (bool expected : {true, false, true}) {
        s.keys.press(PAUSE_HOTKEY);
        EXPECT_EQ(s.controller->settings().paused, expected);
        EXPECT_EQ(s.timeline.back().second["paused"], expected);
    }
    EXPECT_EQ(s.timeline.size(), 3u);  // releases do nothing
    // A lower bound: each toggle must rebuild the tray at least once, but more often is accepted.
    EXPECT_GE(s.trayRebuilds, rebuilds + 3);
}

TEST(Hotkeys, FollowTheSettingAndReportFailuresPerCombination) {
    Scene s;
    int registered = s.keys.registrations;
    // A change to another setting must not touch the shortcuts, as registering again would briefly
    // give them up.
    s.send(events::SETTINGS, Json{{"size", 1.5}});
    EXPECT_EQ(s.keys.registrations, registered);  // unchanged hotkeys: left alone

    s.send(events::SETTINGS, Json{{"hotkeys", false}});
    EXPECT_FALSE(s.keys.isRegistered(PAUSE_HOTKEY));
    EXPECT_FALSE(s.keys.isRegistered(HIDE_HOTKEY));

    // Set while the hotkeys are off, so the refusal meets the next registration and not one
    // already held.
    s.keys.takenElsewhere = {PAUSE_HOTKEY};
    s.send(events::SETTINGS, Json{{"hotkeys", true}});
    EXPECT_FALSE(s.keys.isRegistered(PAUSE_HOTKEY));
    EXPECT_TRUE(s.keys.isRegistered(HIDE_HOTKEY));  // the other one still works
    auto lines = s.world.log.recent();
    ASSERT_FALSE(lines.empty());
    // The log line names the combination and carries the facility's own error text.
    EXPECT_NE(lines.back().find("No se pudo registrar el atajo Control+Alt+P: BadAccess (10)"),
              std::string::npos);
}

// Here "off" means no attempt at all, not a registration that is undone. Without the facility,
// switching the setting off and on must do nothing rather than use the null pointer.
TEST(Hotkeys, OffAtStartOrWithoutTheFacilityNothingIsRegistered) {
    Scene off(R"({"hotkeys":false})");
    EXPECT_TRUE(off.keys.held.empty());
    EXPECT_EQ(off.keys.registrations, 0);

    Scene absent("{}", false);
    EXPECT_EQ(absent.keys.registrations, 0);
    absent.send(events::SETTINGS, Json{{"hotkeys", false}});
    absent.send(events::SETTINGS, Json{{"hotkeys", true}});
    EXPECT_EQ(absent.keys.registrations, 0);
}

// The program hands one shortcuts object to every role: the controller registers on it without
// a hook of its own, and another role asks the same object what is held.
TEST(Hotkeys, TheControllerRegistersOnTheShortcutsEveryRoleSees) {
    fake::World world;
    FakeShortcuts keys;
    // Set before either env() call, so both environments carry the same pointer.
    world.shortcuts = &keys;
    world.store->set("welcomeDone", "1", "panel");
    RoleEnv env = world.env("main");
    // Empty hooks: the controller has to start its monitors on the shortcuts from env by itself.
    Controller controller(env, Available{{"a", "A"}}, ControllerHooks{});
    controller.run();
    world.loop.drain();

    RoleEnv panel = world.env("panel");
    ASSERT_EQ(panel.shortcuts, &keys);
    // Written out instead of using the constants, so a change of the default combinations shows up
    // here.
    EXPECT_TRUE(panel.shortcuts->isRegistered("Control+Alt+P"));
    EXPECT_TRUE(panel.shortcuts->isRegistered("Control+Alt+H"));
    world.bus.emit(events::SETTINGS, Json{{"hotkeys", false}});
    world.loop.drain();
    EXPECT_FALSE(panel.shortcuts->isRegistered("Control+Alt+P"));
}

TEST(SettingsReceipt, MergesRechecksRemindersAndRebuildsTheTray) {
    Scene s;
    int rebuilds = s.trayRebuilds;
    s.record(events::REMINDERS_STATE);
    s.send(events::SETTINGS, Json{{"maxPets", 3}, {"reminders", {reminder("r1", 4)}}});
    EXPECT_EQ(s.controller->settings().maxPets, 3);
    // A changed reminder list sends the new schedule at once, without waiting for the next
    // 10-second check.
    ASSERT_EQ(s.timeline.size(), 1u);
    EXPECT_TRUE(s.timeline[0].second.contains("r1"));
    // One record causes exactly one rebuild, even with two settings changed in it.
    EXPECT_EQ(s.trayRebuilds, rebuilds + 1);
}

// The flags are control, alt, shift and super, followed by the key. Letter case is ignored and the
// key comes back in capitals, so "ctrl+alt+h" gives "H".
TEST(KeyCombos, ParseModifiersAndOneKey) {
    using platform::KeyCombo;
    using platform::parseKeyCombo;
    struct Case {
        const char* text;
        // Nullopt marks text that is refused as a whole: a repeated modifier, no key after the
        // last plus, an unknown modifier, a function key out of range, or a key name of two
        // letters.
        std::optional<KeyCombo> expected;
    } cases[] = {
        {"Control+Alt+P", KeyCombo{true, true, false, false, "P"}},
        {"ctrl+alt+h", KeyCombo{true, true, false, false, "H"}},
        {"Shift+Super+F12", KeyCombo{false, false, true, true, "F12"}},
        {"Alt+7", KeyCombo{false, true, false, false, "7"}},
        {"Control+Control+P", std::nullopt},
        {"Control+Alt+", std::nullopt},
        {"Hyper+P", std::nullopt},
        {"Control+F25", std::nullopt},
        {"Control+PP", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseKeyCombo(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace trundle
