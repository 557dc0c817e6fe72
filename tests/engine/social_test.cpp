// Pets meeting over the bus, chatter, reminders and the context menu round trip.
#include "pet/social.h"
#include "pet/climbing.h"
#include "pet/motion.h"
#include "pet/speech.h"
#include "pet/state_machine.h"
#include "pet_fixture.h"
#include "model/events.h"

#include <gtest/gtest.h>

namespace trundle::test {
namespace {

// Each time a pet's bubble pops: when, who, what.
struct Said {
    // Virtual time in ms, copied from the bubble's `shownAt`, not the time of the step in which
    // the test noticed it.
    double at;
    std::string label, text;
    // Compares `at` exactly, so a test can demand a bubble at a precise millisecond and not just
    // near it.
    bool operator==(const Said&) const = default;
};

// Steps the scene frame by frame and samples the pets' bubbles after each step. A bubble that
// appears and vanishes within one step is missed. Whole 16 ms steps are taken, so the run may pass
// `ms` by part of a step.
std::vector<Said> runAndListen(Scene& scene, double ms) {
    std::vector<Said> said;
    // No bubble can have been shown at -1, so one that is already visible when listening starts is
    // reported in the first step.
    std::vector<double> seen(scene.pets.size(), -1);
    double end = scene.world.time.now() + ms;
    while (scene.world.time.now() < end) {
        scene.run(16);
        for (std::size_t i = 0; i < scene.pets.size(); ++i) {
            const BubbleState& b = scene.pets[i]->bubble();
            // A new `shownAt` marks a new pop: the same text shown again counts again, while a
            // bubble that simply stays up is reported once.
            if (b.visible && b.shownAt != seen[i]) {
                seen[i] = b.shownAt;
                said.push_back({b.shownAt, scene.pets[i]->env().label, b.text});
            }
        }
    }
    return said;
}

// Keeps the order of `said`, so indexes into the result still follow time. The text must match in
// full.
std::vector<Said> only(const std::vector<Said>& said, const std::string& text) {
    std::vector<Said> out;
    for (const auto& s : said)
        if (s.text == text) out.push_back(s);
    return out;
}

// Still pets (idle only) with a walk animation.
Character stillCharacter(bool walkAnimation = true) {
    // The behaviours are replaced as a whole, which leaves idle as the sole choice and keeps the
    // pet in place unless a chase or an edge case set up by the test moves it.
    Json doc = basicDoc();
    doc["behaviors"] = Json::parse(R"({"idle": {"weight": 1}})");
    if (!walkAnimation) doc["animations"].erase("walk");
    return buildCharacter(walkAnimation ? "still" : "nowalk", doc);
}

// 62 s hold two greetings of two bubbles each: one just after 30 s, the next just after 60 s. A
// third could not start before 90 s, hence exactly four.
TEST(Social, TwoPetsGreetOnce1100msApartAndNotAgainFor30s) {
    Scene scene;
    scene.storeSettings(Json{{"sounds", true}, {"chatter", "often"}});
    Pet& a = scene.add("pet-a", stillCharacter()).pet();
    Pet& b = scene.add("pet-b", stillCharacter()).pet();
    // The pets stand 100 px apart with their backs to each other, so the directions checked below
    // can only come from the greeting turning them face to face.
    a.x = 500, a.dir = -1;
    b.x = 600, b.dir = 1;
    scene.world.random.setFallback(0.99);  // no chase, late chatter
    auto said = only(runAndListen(scene, 62000), "hi");
    ASSERT_EQ(said.size(), 4u);
    // Nobody greets during the first 30 s; the smaller label speaks first.
    EXPECT_GT(said[0].at, 30000);
    EXPECT_LT(said[0].at, 30600);
    EXPECT_EQ(said[0].label, "pet-a");
    // The reply is due 1100 ms after the first bubble, which is no whole number of 16 ms steps.
    // Comparing `shownAt` makes the exact check possible.
    EXPECT_EQ(said[1], (Said{said[0].at + 1100, "pet-b", "hi"}));
    EXPECT_EQ(a.dir, 1);
    EXPECT_EQ(b.dir, -1);
    // The next greeting comes only after 30 s have passed since the last one.
    EXPECT_GT(said[2].at - said[0].at, 30000);
    EXPECT_LT(said[2].at - said[0].at, 30600);
    EXPECT_EQ(said[3].at, said[2].at + 1100);
}

// The pets are only 60 px apart horizontally, and the run outlasts the first 30 s in which nobody
// greets. Only the difference in floor is left to keep them silent.
TEST(Social, PetsOnDifferentFloorsNeverMeet) {
    Scene scene;
    Pet& a = scene.add("pet-a", stillCharacter()).pet();
    Pet& b = scene.add("pet-b", stillCharacter()).pet();
    scene.world.bus.emit(
        events::WINDOWS,
        Json::array({Json{{"id", 4}, {"x", 300}, {"y", 700}, {"w", 600}, {"h", 300}}}));
    // The window spans x 300 to 900 with its top at 700, so a pet of side 100 stands on it at y =
    // 700 - 100 = 600. The other pet stays on the screen's floor.
    a.x = 500;
    a.standingId = 4;
    a.y = 600;
    b.x = 560;
    auto said = only(runAndListen(scene, 40000), "hi");
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(a.others.count("pet-b"), 1u);  // they do see each other's reports
}

// `gap` is the starting distance in px; `caught` tells whether the chaser closes it before its
// time runs out.
struct ChaseCase {
    double gap;
    bool caught;
};

// The chaser runs at 60 × 1.4 = 84 px/s and must come within 70 px. From 550 px that needs about
// 5.7 s, more than the 3.53 s chase lasts; from 300 px it needs about 2.7 s, so the target is
// caught.
TEST(Social, ChaseEndsByTimeOrByCatching) {
    for (const ChaseCase c : {ChaseCase{550, false}, ChaseCase{300, true}}) {
        Scene scene;
        scene.storeSettings(Json{{"sounds", true}, {"activity", "playful"}});
        Pet& a = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
        Pet& b = scene.add("pet-b", stillCharacter(false)).pet();
        scene.world.random.setFallback(0.01);  // picks idle, chases at the first chance
        a.x = 200;
        b.x = 200 + c.gap;
        // The steps end at exactly 20000 ms (1250 × 16), the last moment at which no chase may
        // have begun.
        runAndListen(scene, 19990);
        EXPECT_NE(a.state, "chase");
        double start = -1, end = -1;
        // Both transitions are found by sampling after each frame, so `start` and `end` are
        // accurate to about one frame; the tolerances below absorb that.
        while (scene.world.time.now() < 40000 && end < 0) {
            scene.run(16);
            if (start < 0 && a.state == "chase") start = scene.world.time.now();
            if (start >= 0 && a.state != "chase") end = scene.world.time.now();
        }
        ASSERT_GE(start, 20000) << c.gap;
        EXPECT_LT(start, 20600);
        EXPECT_NE(b.state, "chase");  // without a walk animation it never chases
        double speed = 60 * 1.4;
        if (c.caught) {
            // Caught once the gap is under 0.7 sizes.
            EXPECT_NEAR(end - start, (c.gap - 70) / speed * 1000, 40);
            EXPECT_EQ(a.bubble.text, "got you");
            EXPECT_LT(std::abs(b.x - a.x), 70);
        } else {
            // The length of a chase is 3500 ms plus a random share of 3000; the fallback draw of
            // 0.01 makes it 3530.
            EXPECT_NEAR(end - start, 3500 + 0.01 * 3000, 20);
            EXPECT_EQ(a.bubble.text, "run");
            EXPECT_GT(std::abs(b.x - a.x), 70);
        }
        EXPECT_FALSE(a.chaseTarget);
        // Whichever way the chase ended, the next one must wait at least 35 s from its start.
        EXPECT_GE(a.nextChaseAt, start + 35000);
    }
}

// The other conditions for a chase are met, so that only the calm setting can prevent it: the
// lowest possible draw, both pets with a walk animation, and 48 s of time, well past the 20 s
// after which chases begin.
TEST(Social, CalmPetsNeverChase) {
    Scene scene;
    scene.storeSettings(Json{{"activity", "calm"}});
    Pet& a = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
    Pet& b = scene.add("pet-b", stillCharacter()).pet();
    scene.world.random.setFallback(0.0);
    bool chased = false;
    for (int i = 0; i < 3000; ++i) {
        // Put back before every frame, because the first pet may walk and would otherwise drift
        // out of the 300 px at which a playful pet does give chase.
        a.x = 200, b.x = 500;
        scene.run(16);
        // Latched over the whole run, since a chase that started and ended would not show in the
        // final state.
        chased = chased || a.state == "chase" || b.state == "chase";
    }
    EXPECT_FALSE(chased);
}

// Without a fallback set by the test the draw is 0.5, so the first chatter falls at 16 + 40000 +
// 35000 = 75016 ms. The next is at least 40 s later, outside the 80 s run.
TEST(Chatter, RareScheduleAndOffSilencesAllButReminders) {
    Scene scene;
    scene.storeSettings(Json{{"sounds", true}});
    PetRole& role = scene.add("pet-a", stillCharacter());
    auto said = only(runAndListen(scene, 80000), "bla");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NEAR(said[0].at, 16 + 40000 + 0.5 * 70000, 16);  // scheduled in the first frame
    EXPECT_EQ(std::count(scene.sounds.begin(), scene.sounds.end(), "pet-a bubble"), 1);

    scene.world.bus.emit(events::SETTINGS, Json{{"chatter", "off"}});
    // Bus events are queued. Without this drain the setting would not yet be in force when the
    // bubble is tried below.
    scene.settle();
    Pet& p = role.pet();
    // Clears what is left of the earlier bubble, so that `visible` afterwards depends only on the
    // calls that follow.
    p.bubbleUntil = 0;
    p.bubble.visible = false;
    showBubble(p, "x", 1000, true);
    EXPECT_FALSE(role.bubble().visible);
    scene.world.bus.emit(events::REMIND, Json{{"label", "pet-a"}, {"text", "drink water"}});
    scene.settle();
    EXPECT_TRUE(role.bubble().visible);
    EXPECT_EQ(role.bubble().text, "drink water");
    EXPECT_EQ(scene.sounds.back(), "pet-a remind");
}

// A reminder that finds the pet on the ceiling makes it fall at once, but holds the text and the
// jump back for 1200 ms so that it has landed by then.
TEST(Reminder, OnTheCeilingDropsFirstThenSpeaksAndJumps) {
    Scene scene;
    scene.storeSettings(Json{{"sounds", true}});
    PetRole& role = scene.add("pet-a", buildCharacter("basic", basicDoc()));
    Pet& p = role.pet();
    scene.run(16);
    // This draw makes `hitEdge` send the pet up the wall instead of leaving it on the floor.
    scene.world.random.push(0.1);
    hitEdge(p, "left");
    enterCeiling(p, scene.world.time.now());
    p.ceilingEndsAt = NEVER;
    // One reminder is for another label and one has a number as its text. Neither may disturb the
    // pet, so it must still be on the ceiling.
    scene.world.bus.emit(events::REMIND, Json{{"label", "pet-b"}, {"text", "not me"}});
    scene.world.bus.emit(events::REMIND, Json{{"label", "pet-a"}, {"text", 5}});
    scene.settle();
    EXPECT_EQ(p.surface, "ceiling");
    double t0 = scene.world.time.now();
    scene.world.bus.emit(events::REMIND, Json{{"label", "pet-a"}, {"text", "stretch"}});
    scene.settle();
    EXPECT_EQ(p.state, "fall");
    EXPECT_FALSE(role.bubble().visible);
    // 1184 ms is 74 frames, the last one before the bubble is due at 1200; the next two frames
    // carry the time past it.
    scene.run(1184);
    EXPECT_NE(p.state, "fall");  // landed within 1.2 s
    scene.run(32);
    EXPECT_TRUE(role.bubble().visible);
    EXPECT_EQ(role.bubble().text, "stretch");
    EXPECT_EQ(role.bubble().shownAt, t0 + 1200);
    EXPECT_EQ(scene.sounds.back(), "pet-a remind");
    EXPECT_EQ(p.state, "fall");  // the little jump
    EXPECT_LT(p.vy, 0);
    scene.run(9000);
    EXPECT_FALSE(role.bubble().visible);
}

// Follows a menu from the request to the choice: the pet publishes its items on the bus, and the
// chosen id comes back as an event carrying the pet's label.
TEST(Menu, RoundTripThroughTheMenuWindow) {
    Scene scene;
    scene.storeSettings(Json{{"abilities", {{"climb", true}, {"split", true}, {"follow", false}}}});
    PetRole& role = scene.add("pet-a", buildCharacter("basic", basicDoc()));
    Pet& p = role.pet();
    scene.run(16);
    role.contextMenuRequest(p.x + 40, p.y + 30);
    scene.settle();
    ASSERT_EQ(scene.count(events::MENU_SHOW), 1);
    Json show = scene.payloads(events::MENU_SHOW).front();
    EXPECT_EQ(show["label"], "pet-a");
    EXPECT_EQ(show["x"], p.x + 40);
    EXPECT_EQ(show["area"], (Json{{"left", 0}, {"top", 0}, {"right", 1920}, {"bottom", 1040}}));
    const Json& items = show["items"];
    ASSERT_EQ(items.size(), 7u);
    std::vector<std::string> ids;
    for (const Json& item : items)
        ids.push_back(item.contains("id") ? item["id"].get<std::string>() : "-");
    // "-" stands for any item without an id: here the two separators and, at the end, the submenu
    // of behaviours.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"another", "bye", "-", "only-one", "everyone", "-", "-"}));
    EXPECT_EQ(items[0]["text"], "Otro igual");
    EXPECT_EQ(items[2], (Json{{"separator", true}}));
    EXPECT_EQ(items[6]["text"], "Comportamientos");
    std::vector<std::string> children;
    for (const Json& c : items[6]["children"]) children.push_back(c["id"]);
    // `lie` has no label; `follow` is switched off.
    const std::vector<std::string> offered{"behavior:idle", "behavior:walk", "behavior:sit",
                                           "behavior:climb"};
    EXPECT_EQ(children, offered);

    auto choose = [&](const std::string& label, const std::string& id) {
        scene.world.bus.emit(events::MENU_ACTION, Json{{"label", label}, {"id", id}});
        scene.settle();
    };
    // A choice meant for another pet's label must be ignored by this one.
    choose("pet-b", "behavior:sit");
    EXPECT_NE(p.state, "sit");
    choose("pet-a", "behavior:sit");
    EXPECT_EQ(p.state, "sit");
    // `follow` was never offered, and the pet refuses it even when its id arrives, so the setting
    // is enforced on the choice as well as in the menu.
    choose("pet-a", "behavior:follow");
    EXPECT_EQ(p.state, "sit");
    choose("pet-a", "another");
    // The payload is the bare character id, whereas a finished split sends an object with position
    // and direction.
    EXPECT_EQ(scene.payloads(events::ADD), std::vector<Json>{"basic"});
    choose("pet-a", "only-one");
    EXPECT_EQ(scene.payloads(events::REDUCE), std::vector<Json>{"pet-a"});
    choose("pet-a", "everyone");
    EXPECT_EQ(scene.count(events::CLEAR), 1);
    choose("pet-a", "nonsense");

    // No menu while held.
    role.pointerPress(PointerButton::Primary, p.x + 5, p.y + 5);
    ASSERT_EQ(p.state, "grab");
    role.contextMenuRequest(p.x + 5, p.y + 5);
    scene.settle();
    EXPECT_EQ(scene.count(events::MENU_SHOW), 1);
    role.pointerRelease();

    choose("pet-a", "bye");
    EXPECT_EQ(scene.payloads(events::GONE), std::vector<Json>{"pet-a"});
    EXPECT_EQ(scene.world.windows.calls.back(), "destroy pet-a");
}

}  // namespace
}  // namespace trundle::test
