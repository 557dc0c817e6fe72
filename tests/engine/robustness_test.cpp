// Edges of the pet engine that once went wrong: a carried pet whose window is hidden, a chase
// whose target leaves the floor, the saver cap under a jittering ticker, characters without a
// usable gravity and positions that are not finite.
#include "pet/state_machine.h"
#include "pet_fixture.h"
#include "model/events.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trundle::test {
namespace {

// Puts a started pet at `x`, sitting for good, so nothing but the test moves it.
void sitStill(Scene& scene, Pet& p, double x) {
    scene.run(16);
    p.x = x;
    p.stateEndsAt = NEVER;
    setState(p, "sit");
    scene.run(16);
}

int logged(const fake::World& world, const std::string& prefix) {
    int n = 0;
    for (const auto& line : world.log.recent()) n += line.find(prefix) != std::string::npos;
    return n;
}

// Hiding the pets (the hotkey, a full-screen program) takes the pointer's capture away with
// the window, and no release ever comes: the pet must drop, not hang where it was carried.
TEST(LostGrab, HidingWhileCarriedDropsThePetToTheFloor) {
    Scene scene;
    PetRole& role = scene.add("pet-a", buildCharacter("basic", basicDoc()));
    Pet& p = role.pet();
    sitStill(scene, p, 800);
    const double ground = p.bounds->groundY;
    double sx = p.x + 50, sy = p.y + 50;
    role.pointerPress(PointerButton::Primary, sx, sy);
    for (int i = 1; i <= 6; ++i) {
        scene.world.time.advance(10);
        role.pointerMove(sx, sy - 50 * i);
    }
    scene.run(400);  // held still in the air
    ASSERT_EQ(p.state, "grab");
    ASSERT_NEAR(p.y, ground - 300, 1);

    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", true}});
    scene.settle();
    EXPECT_NE(p.state, "grab") << "a hidden window holds no pointer";
    EXPECT_FALSE(scene.windows.back()->isVisible());
    scene.run(1000);
    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", false}});
    scene.settle();
    EXPECT_TRUE(scene.windows.back()->isVisible());
    scene.run(2000);
    EXPECT_EQ(p.y, ground);
    EXPECT_NE(p.state, "grab");
    EXPECT_NE(p.state, "fall");
    // The window followed it down.
    EXPECT_EQ(scene.windows.back()->geometry().y, static_cast<int>(ground) - p.padTop);
    // The button coming up later, over the pet, changes nothing.
    role.pointerRelease();
    EXPECT_EQ(p.y, ground);
}

// The chased pet reports itself through the bus; it can leave the chaser's floor by being
// carried or by standing on a window, and then it is out of reach.
TEST(Chase, EndsWhenTheTargetIsNoLongerANeighbour) {
    struct Case {
        const char* what;
        double dy;     // the target's height above the chaser
        Json standing;  // the window it stands on
        bool caught;
    } cases[] = {
        {"carried in the air", -300, nullptr, false},
        {"on a window's top", -300, 7, false},
        {"a little higher, still within reach", -30, nullptr, true},
        {"on the same floor", 0, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.storeSettings(Json{{"activity", "playful"}});
        Pet& a = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
        scene.world.random.setFallback(0.01);  // picks idle, chases at the first chance
        a.x = 200;
        auto report = [&](double x, double y, const Json& standing) {
            scene.world.bus.emit(events::ME, Json{{"label", "pet-b"},
                                                  {"id", "b"},
                                                  {"x", x},
                                                  {"y", y},
                                                  {"size", 100},
                                                  {"surface", "floor"},
                                                  {"standing", standing}});
        };
        while (a.state != "chase" && scene.world.time.now() < 30000) {
            report(500, a.y, nullptr);
            scene.run(400);
        }
        ASSERT_EQ(a.state, "chase");
        ASSERT_EQ(a.bubble.text, "run");
        // The target now sits right over the chaser, close enough to be caught on the floor.
        report(a.x + 30, a.y + c.dy, c.standing);
        scene.run(16);
        EXPECT_NE(a.state, "chase");
        EXPECT_FALSE(a.chaseTarget);
        EXPECT_EQ(a.bubble.text, c.caught ? "got you" : "run");
    }
}

// With `saver` on the frame loop is woken every 48 ms by a timer that is a little late now and
// then; a frame that comes early after a late one must still count.
TEST(Saver, ProcessedFramesStay44To60msApartUnderAJitteringTicker) {
    Scene scene;
    scene.storeSettings(Json{{"saver", true}});
    PetRole& role = scene.add("pet-a", buildCharacter("basic", basicDoc()));
    Pet& p = role.pet();
    // How late each wake-up is against the timer's 48 ms schedule.
    const double late[] = {0, 3.5, 0.2, 4, 0, 2.9, 3.8, 0.1, 1.5, 4, 0.4, 2, 0, 3.9, 0.3};
    std::vector<double> processed;
    double last = p.lastFrameAt;
    const double start = 1000;
    for (int k = 0; k < 200; ++k) {
        double at = start + 48.0 * k + late[k % std::size(late)];
        scene.world.time.advance(at - scene.world.time.now());
        scene.world.loop.drain();
        role.frame(at);
        if (p.lastFrameAt != last) processed.push_back(last = p.lastFrameAt);
    }
    ASSERT_GE(processed.size(), 190u);
    for (std::size_t i = 1; i < processed.size(); ++i) {
        double gap = processed[i] - processed[i - 1];
        EXPECT_GE(gap, 44) << "frame " << i;
        EXPECT_LE(gap, 60) << "frame " << i;
    }
    // The cap still holds for a ticker that runs at display rate.
    processed.clear();
    for (int k = 1; k <= 60; ++k) {
        double at = start + 48.0 * 200 + 16.0 * k;
        scene.world.time.advance(at - scene.world.time.now());
        role.frame(at);
        if (p.lastFrameAt != last) processed.push_back(last = p.lastFrameAt);
    }
    EXPECT_EQ(processed.size(), 20u);
}

// physics.gravity of 0 or below: falls and hops would never come down (or compute 0 ÷ 0).
TEST(Gravity, NoneOrNegativeFallsBackToTheDefault) {
    for (double gravity : {0.0, -2000.0, 2000.0}) {
        SCOPED_TRACE(gravity);
        Scene scene;
        Json doc = basicDoc();
        doc["physics"] = Json{{"gravity", gravity}};
        PetRole& role = scene.add("pet-a", buildCharacter("basic", doc));
        Pet& p = role.pet();
        sitStill(scene, p, 600);
        const double ground = p.bounds->groundY;
        EXPECT_EQ(p.character->gravity, 2000);
        EXPECT_EQ(logged(scene.world, "Gravedad:"), gravity > 0 ? 0 : 1);
        // A pat: the pet jumps 420 px/s upward and must land again.
        role.pointerPress(PointerButton::Primary, p.x + 50, p.y + 50);
        role.pointerRelease();
        ASSERT_EQ(p.state, "fall");
        scene.run(1500);
        EXPECT_EQ(p.y, ground);
        EXPECT_NE(p.state, "fall");
        RectI g = scene.windows.back()->geometry();
        EXPECT_EQ(g.y, static_cast<int>(ground) - p.padTop);
        EXPECT_EQ(logged(scene.world, "Gravedad:"), gravity > 0 ? 0 : 1) << "once per load";
    }
}

// A position that is not a finite number never reaches the window as an int.
TEST(Position, NotFiniteLeavesTheWindowWhereItWas) {
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        Scene scene;
        PetRole& role = scene.add("pet-a", buildCharacter("basic", basicDoc()));
        Pet& p = role.pet();
        sitStill(scene, p, 600);
        RectI before = scene.windows.back()->geometry();
        p.x = bad;
        scene.run(100);
        RectI after = scene.windows.back()->geometry();
        EXPECT_EQ(after.x, before.x) << bad;
        EXPECT_EQ(after.y, before.y) << bad;
        EXPECT_GE(logged(scene.world, "setPosition:"), 1) << bad;
    }
}

}  // namespace
}  // namespace trundle::test
