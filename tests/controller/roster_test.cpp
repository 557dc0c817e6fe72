/*
 * Checks that the controller's roster, the stored "pets" value, the open pet windows and the PETS
 * messages stay in step from start-up through adding, removing and clearing. Scene holds a fake
 * shell and a controller on it: a test may first change the store or the settings, then calls
 * run(), sends events and compares the results. Bus work is queued, so run() and send() drain the
 * loop before they return, and a check right after them sees the finished state.
 */
#include "fake_shell.h"
#include "roles/controller.h"
#include "model/events.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

// A controller on the fake shell, with the bus traffic it sends recorded.
struct Scene {
    // Stays the first member because env is built from it; destruction runs in reverse, so the
    // controller goes before the world it works on.
    fake::World world;
    RoleEnv env = world.env("main");
    std::vector<std::pair<std::string, Json>> sent;
    std::unique_ptr<Controller> controller;

    explicit Scene(Available available = {{"a", "A"}, {"b", "B"}}) {
        // The tap captures this, so a Scene must stay where it was built.
        world.bus.setTap(
            [this](const std::string& name, const Json& p) { sent.emplace_back(name, p); });
        // Keeps start-up from opening the panel; the start-up test removes the value again to get
        // it.
        world.store->set("welcomeDone", "1", "panel");
        controller = std::make_unique<Controller>(env, std::move(available), ControllerHooks{});
    }
    // Builds a new controller so that it starts from the stored settings. The old one supplies the
    // list of characters and is destroyed only on assignment. Call this before run(), since the
    // replacement has not been run.
    void setting(const std::string& json) {
        world.store->set("settings", json, "panel");
        controller = std::make_unique<Controller>(env, controller->available(), ControllerHooks{});
    }
    void run() {
        controller->run();
        world.loop.drain();
        // Drops the start-up traffic, leaving only what the test itself causes.
        sent.clear();
    }
    void send(const std::string& name, Json payload = nullptr) {
        world.bus.emit(name, std::move(payload));
        world.loop.drain();
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& e : controller->roster()) out.push_back(e.id);
        return out;
    }
    // A missing value becomes JSON null, which differs from a stored empty list.
    Json storedPets() const { return Json::parse(world.store->get("pets").value_or("null")); }
    int petWindows() const {
        int n = 0;
        for (const auto& l : world.windows.labels()) n += l.rfind("pet-", 0) == 0;
        return n;
    }
};

TEST(Roster, RestoresStoredPetsOrOneOfTheFirstCharacter) {
    // Unusable text and an empty list fall back to one "a", but a list whose ids are all gone
    // stays empty. With maxPets 2, the list a, a, b is cut to its first two entries.
    struct Case {
        const char* stored;  // nullptr: no value
        const char* settings;
        std::vector<std::string> expected;
    } cases[] = {
        {nullptr, "{}", {"a"}},
        {"not json", "{}", {"a"}},
        {"{\"a\":1}", "{}", {"a"}},
        {"[]", "{}", {"a"}},
        {"[\"a\",\"a\",\"b\"]", "{\"maxPets\":2}", {"a", "a"}},
        {"[\"gone\",\"b\"]", "{}", {"b"}},
        {"[\"gone\"]", "{}", {}},
        {"[\"b\"]", "{\"startWith\":\"none\"}", {}},
    };
    for (const auto& c : cases) {
        Scene s;
        if (c.stored) s.world.store->set("pets", c.stored, "main");
        s.setting(c.settings);
        s.run();
        EXPECT_EQ(s.ids(), c.expected) << (c.stored ? c.stored : "(none)") << " " << c.settings;
        // Start-up writes its result back, so the stored list matches the roster even where the
        // old text was unreadable or named a missing id.
        EXPECT_EQ(s.storedPets(), Json(c.expected)) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(s.petWindows(), static_cast<int>(c.expected.size()));
    }
}

TEST(Roster, PetWindowsGetUniqueLabelsAndTheirStartParameters) {
    Scene s;
    s.run();
    s.send(events::ADD, "b");
    s.send(events::ADD, Json{{"id", "a"}, {"x", 700}, {"dir", -1}});
    s.send(events::ADD, Json{{"id", "b"}, {"x", "left"}, {"dir", 1}});
    const auto& r = s.controller->roster();
    ASSERT_EQ(r.size(), 4u);
    // Labels end in a counter: 0 for the pet from start-up, 3 for the third one added.
    EXPECT_EQ(r[0].label.substr(r[0].label.rfind('-')), "-0");
    EXPECT_EQ(r[3].label.substr(r[3].label.rfind('-')), "-3");
    EXPECT_FALSE(r[1].temp);
    EXPECT_TRUE(r[2].temp);
    EXPECT_FALSE(r[3].temp);  // an x that is not a number makes an ordinary pet
    const WindowOptions& spawned = s.world.windows.open.at(r[2].label);
    // Numbers reach the window as text, so 700 becomes "700". The last pet gets its character
    // alone: its dir is dropped together with the unusable x.
    EXPECT_EQ(spawned.params, (Json{{"char", "a"}, {"x", "700"}, {"dir", "-1"}}));
    EXPECT_FALSE(spawned.visible);
    EXPECT_TRUE(spawned.transparent);
    EXPECT_EQ(spawned.title, "Trundle");
    EXPECT_EQ(s.world.windows.open.at(r[3].label).params, (Json{{"char", "b"}}));
    // The temporary pet counts on screen but is never stored.
    EXPECT_EQ(s.storedPets(), Json({"a", "b", "b"}));
    EXPECT_EQ(s.sent.back().first, events::PETS);
    EXPECT_EQ(s.sent.back().second["counts"], (Json{{"a", 2}, {"b", 2}}));
}

TEST(Roster, AddAtTheCapStillReportsAndStores) {
    Scene s;
    s.setting("{\"maxPets\":1}");
    s.run();
    // Planted so that the check below proves a write took place although the pet was refused.
    s.world.store->set("pets", "stale", "panel");
    s.send(events::ADD, "b");
    EXPECT_EQ(s.ids(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(s.storedPets(), Json({"a"}));
    ASSERT_FALSE(s.sent.empty());
    EXPECT_EQ(s.sent.back().first, events::PETS);
    EXPECT_EQ(s.sent.back().second["max"], 1);
}

TEST(Roster, RemovalsTakeTheLastMatchingEntry) {
    Scene s;
    s.run();
    // With the "a" from start-up this makes five entries, in the order a, b, a, b, b.
    for (auto id : {"b", "a", "b", "b"}) s.send(events::ADD, id);
    auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& e : s.controller->roster()) out.push_back(e.label);
        return out;
    };
    auto before = labels();  // a b a b b
    s.send(events::REMOVE_ONE, "b");
    EXPECT_EQ(labels(), std::vector<std::string>(before.begin(), before.end() - 1));
    EXPECT_FALSE(s.world.windows.open.count(before.back()));
    s.send(events::REMOVE_ONE, 42);  // not a string: ignored
    EXPECT_EQ(labels().size(), 4u);

    // Keeps the entry with this label and removes the other three; a label that matches nothing
    // therefore empties the roster, as the next send shows.
    s.send(events::REDUCE, before[1]);
    EXPECT_EQ(labels(), (std::vector<std::string>{before[1]}));
    EXPECT_EQ(s.petWindows(), 1);
    s.send(events::REDUCE, "pet-unknown");
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(s.petWindows(), 0);

    s.sent.clear();
    s.controller->removeLastPet();
    s.world.loop.drain();
    EXPECT_TRUE(s.sent.empty());  // nothing to remove, nothing sent
}

TEST(Roster, GoneAndClearAndFailedCreation) {
    Scene s;
    s.run();
    s.send(events::ADD, "b");
    std::string first = s.controller->roster()[0].label;
    s.send(events::GONE, first);
    EXPECT_EQ(s.ids(), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(s.world.windows.open.count(first));  // the pet closes its own window

    // A pet whose window cannot be created must not stay in the roster; the failure only reaches
    // the log.
    s.world.windows.failNext = true;
    s.send(events::ADD, "a");
    EXPECT_EQ(s.ids(), (std::vector<std::string>{"b"}));
    EXPECT_NE(s.world.log.recent().back().find("No se pudo crear el personaje: creación fallida"),
              std::string::npos);

    s.send(events::CLEAR);
    EXPECT_TRUE(s.ids().empty());
    EXPECT_EQ(s.petWindows(), 0);
    EXPECT_EQ(s.storedPets(), Json::array());
}

TEST(Roster, StartUpCleansLeftoversAndOpensThePanelOnce) {
    Scene s;
    // These windows exist before run(): the pet window has to go, while a menu window must be
    // there afterwards, hidden.
    s.world.windows.create("pet-1-0", {}, nullptr);
    s.world.windows.create("menu", {}, nullptr);
    s.world.store->remove("welcomeDone", "panel");
    s.run();
    EXPECT_FALSE(s.world.windows.open.count("pet-1-0"));
    ASSERT_TRUE(s.world.windows.open.count("menu"));
    EXPECT_FALSE(s.world.windows.open.at("menu").visible);
    ASSERT_TRUE(s.world.windows.open.count("panel"));
    EXPECT_EQ(s.world.windows.open.at("panel").minWidth, 780);

    // The panel is already open from start-up, so this request must focus it and leave the count
    // of creations at one.
    s.send(events::OPEN_PANEL);
    int created = 0;
    for (const auto& c : s.world.windows.calls) created += c == "create panel";
    EXPECT_EQ(created, 1);
    EXPECT_EQ(s.world.windows.calls.back(), "focus panel");
}

}  // namespace
}  // namespace trundle
