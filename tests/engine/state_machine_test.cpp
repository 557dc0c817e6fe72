// Behaviour selection: weights, durations, sequences, pausing, requested behaviours.
#include "pet/state_machine.h"
#include "pet/drawing.h"
#include "pet/rules.h"
#include "pet/social.h"
#include "pet_fixture.h"
#include "model/events.h"

#include <gtest/gtest.h>

namespace trundle::test {
namespace {

Character basic() {
    return buildCharacter("basic", basicDoc());
}

struct WeightCase {
    const char* activity;
    std::vector<double> weights;  // idle, walk, sit, lie, climb, follow
};

// Playful doubles the weights of walk and climb (45 to 90, 8 to 16) and calm halves them; the
// still behaviours keep theirs. An unknown activity counts as normal.
TEST(PickWeight, FollowsActivityForMovingBehavioursOnly) {
    const WeightCase cases[] = {
        {"normal", {30, 45, 15, 10, 8, 0}},
        {"playful", {30, 90, 15, 10, 16, 0}},
        {"calm", {30, 22.5, 15, 10, 4, 0}},
        {"unknown", {30, 45, 15, 10, 8, 0}},
    };
    Scene scene;
    Pet& p = scene.add("pet-a", basic()).pet();
    for (const auto& c : cases) {
        p.settings.activity = c.activity;
        std::vector<double> got;
        for (const Behavior& b : p.character->behaviors) got.push_back(pickWeight(p, b.name, b));
        EXPECT_EQ(got, c.weights) << c.activity;
    }
}

// Switching the ability off closes both ways into a climb: its weight becomes 0, and a direct
// request leaves the state and the climb phase untouched.
TEST(PickWeight, AbilityOffRemovesClimbFromPickAndMenu) {
    Scene scene;
    scene.storeSettings(
        Json::parse(R"({"abilities": {"climb": false, "split": true, "follow": true}})"));
    Pet& p = scene.add("pet-a", basic()).pet();
    scene.run(32);
    EXPECT_EQ(pickWeight(p, "climb", *p.character->behavior("climb")), 0);
    std::string before = p.state;
    forceBehavior(p, "climb");
    EXPECT_EQ(p.state, before);
    EXPECT_EQ(p.climbPhase, "");
}

// The roll is matched against running sums in document order: below 30 is idle, below 75 walk,
// below 90 sit, below 100 lie, the rest climb. So 0.27 gives 29.16, still idle, and 0.28 gives
// 30.24, already walk.
TEST(PickNextState, RollWalksDocumentOrder) {
    // Weights 30, 45, 15, 10, 8 (sum 108): roll = r × 108.
    const std::pair<double, const char*> cases[] = {
        {0.0, "idle"}, {0.27, "idle"}, {0.28, "walk"},  {0.69, "walk"},
        {0.70, "sit"}, {0.84, "lie"},  {0.93, "climb"}, {0.999, "climb"},
    };
    for (const auto& [r, expected] : cases) {
        Scene scene;
        Pet& p = scene.add("pet-a", basic()).pet();
        scene.world.random.push(0.9);  // no hop try
        scene.world.random.push(r);
        // Called directly, without running a frame first, because a frame could use up the two
        // queued draws. Their order matters: the hop is drawn before the behaviour.
        pickNextState(p, scene.world.time.now());
        EXPECT_EQ(p.state, expected) << r;
    }
}

TEST(PickNextState, NothingToPickIdlesFor3000) {
    Json doc = basicDoc();
    for (auto& [name, b] : doc["behaviors"].items()) b["weight"] = 0;
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("still", doc)).pet();
    scene.run(400);
    EXPECT_EQ(p.state, "idle");
    double end = p.stateEndsAt;
    EXPECT_EQ(end, 16 + 3000);  // picked in the first frame
    scene.run(3000);
    // The idle ends at 3016, between two frames. The next frame, at 3024, picks again and adds
    // 3000, which is 3008 past the old end.
    EXPECT_EQ(p.stateEndsAt, end + 3008);  // the next frame after the end picks again
}

// One pass is frames ÷ fps: 4 at 8 fps take 500 ms and are raised to 800, while 12 at 6 fps take
// 2000 and stay.
TEST(BehaviorDuration, OnceLastsOnePassAtLeast800) {
    const struct {
        int frames;
        double fps;
        double ms;
    } cases[] = {{4, 8, 800}, {12, 6, 2000}, {2, 1, 2000}, {1, 0.5, 2000}};
    for (const auto& c : cases) {
        Json doc = basicDoc();
        Json frames = Json::array();
        for (int i = 0; i < c.frames; ++i) frames.push_back("o" + std::to_string(i) + ".png");
        doc["animations"]["wave"] = {{"frames", frames}, {"fps", c.fps}};
        doc["behaviors"]["wave"] = {{"once", true}};
        Scene scene;
        Pet& p = scene.add("pet-a", buildCharacter("c", doc)).pet();
        EXPECT_EQ(behaviorDurationMs(p, "wave", *p.character->behavior("wave")), c.ms) << c.frames;
    }
}

// The draw picks a point between the minimum and maximum, and the activity then scales it for
// still behaviours: sit starts at 2000, times 1.8 when calm and 0.6 when playful. Walk and climb
// are not scaled.
TEST(BehaviorDuration, CalmStretchesStillBehavioursButNotMovers) {
    const struct {
        const char* activity;
        const char* name;
        double r;
        double ms;
    } cases[] = {
        {"calm", "sit", 0.0, 3600},   {"calm", "sit", 0.5, 6300},    {"calm", "walk", 0.0, 2000},
        {"calm", "walk", 0.5, 3500},  {"playful", "sit", 0.0, 1200}, {"normal", "sit", 0.5, 3500},
        {"calm", "climb", 0.0, 2000},
    };
    for (const auto& c : cases) {
        Scene scene;
        Pet& p = scene.add("pet-a", basic()).pet();
        p.settings.activity = c.activity;
        scene.world.random.push(c.r);
        EXPECT_DOUBLE_EQ(behaviorDurationMs(p, c.name, *p.character->behavior(c.name)), c.ms)
            << c.activity << " " << c.name;
    }
    // Near the top of the range: 5000 × 1.8.
    Scene scene;
    Pet& p = scene.add("pet-a", basic()).pet();
    p.settings.activity = "calm";
    scene.world.random.push(1 - 1e-12);
    EXPECT_NEAR(behaviorDurationMs(p, "sit", *p.character->behavior("sit")), 9000, 1e-6);
}

// The duration is the sum of the steps, 500 + 1500. The sequence counts as a mover through its
// steps, as one of them walks at a speed of 30.
TEST(Sequence, StepsSwitchAnimationAndEndWithTheLastStep) {
    Json doc = basicDoc();
    doc["behaviors"]["dance"] = Json::parse(
        R"({"steps": [{"animation": "sit", "ms": 500}, {"animation": "walk", "ms": 1500, "speed": 30}]})");
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("c", doc)).pet();
    scene.run(16);
    const Behavior& dance = *p.character->behavior("dance");
    EXPECT_EQ(behaviorDurationMs(p, "dance", dance), 2000);
    EXPECT_TRUE(isMover("dance", dance));
    double t0 = scene.world.time.now();
    forceBehavior(p, "dance");
    EXPECT_EQ(p.stateEndsAt, t0 + 2000);
    EXPECT_EQ(animKey(p), "sit");
    double switched = -1, ended = -1;
    for (int i = 0; i < 200 && ended < 0; ++i) {
        // Steps of 10 ms put a frame exactly at 500 and at 2000 ms; with 16 ms steps the switch
        // would be seen late and the exact checks would fail.
        scene.run(10, 10);
        double t = scene.world.time.now();
        // The state is checked too, because an ordinary walk picked after the dance shows the same
        // animation key.
        if (switched < 0 && p.state == "dance" && animKey(p) == "walk") switched = t - t0;
        if (p.state != "dance") ended = t - t0;
    }
    EXPECT_EQ(switched, 500);
    EXPECT_EQ(ended, 2000);
}

// Time spent paused must not count towards a behaviour: 4 s of sitting with a 10 s pause end after
// 14 s. The run without a pause is the control.
TEST(Pause, TenSecondPausePushesAFourSecondBehaviour) {
    Json doc = basicDoc();
    doc["behaviors"] =
        Json::parse(R"({"idle": {"weight": 1}, "sit": {"minMs": 4000, "maxMs": 4000}})");
    for (bool pause : {false, true}) {
        Scene scene;
        Pet& p = scene.add("pet-a", buildCharacter("c", doc)).pet();
        scene.run(100);
        double t0 = scene.world.time.now();
        forceBehavior(p, "sit");
        double xBefore = p.x;
        scene.run(1000);
        if (pause) {
            // No drain is needed here, as `run` delivers queued events before each frame. The
            // pause therefore starts one step late, which the 20 ms tolerance covers.
            scene.world.bus.emit(events::SETTINGS, Json{{"paused", true}});
            scene.run(10000);
            EXPECT_EQ(p.state, "sit");
            EXPECT_EQ(p.x, xBefore);
            scene.world.bus.emit(events::SETTINGS, Json{{"paused", false}});
        }
        double ended = -1;
        for (int i = 0; i < 2000 && ended < 0; ++i) {
            scene.run(10, 10);
            if (p.state != "sit") ended = scene.world.time.now() - t0;
        }
        EXPECT_NEAR(ended, pause ? 14000 : 4000, 20) << pause;
    }
}

// A request made on the ceiling is queued while the pet falls and starts on landing. A second
// request during the fall does not replace the first.
TEST(ForceBehavior, OnTheCeilingDropsAndStartsAfterLanding) {
    Scene scene;
    Pet& p = scene.add("pet-a", basic()).pet();
    scene.run(16);
    p.surface = "ceiling";
    p.climbPhase = "ceiling";
    p.stateEndsAt = NEVER;
    setState(p, "climb");
    // Set again because entering `climb` puts the pet on a wall, which overwrites the values given
    // above.
    p.surface = "ceiling";
    p.climbPhase = "ceiling";
    p.y = p.bounds->minY;
    p.ceilingEndsAt = NEVER;
    forceBehavior(p, "sit");
    EXPECT_EQ(p.state, "fall");
    EXPECT_EQ(p.queuedBehavior, "sit");
    forceBehavior(p, "walk");  // ignored while falling
    EXPECT_EQ(p.queuedBehavior, "sit");
    scene.run(1500);
    EXPECT_EQ(p.state, "sit");
    EXPECT_EQ(p.y, p.bounds->groundY);
    EXPECT_FALSE(p.queuedBehavior);
}

// `following` outlives interruptions: after a jump the pet goes back to following, without an end.
// Choosing another behaviour clears it, and the next landing leads to idle.
TEST(ForceBehavior, FollowIsStickyUntilAnotherChoice) {
    Scene scene;
    Pet& p = scene.add("pet-a", basic()).pet();
    scene.run(16);
    forceBehavior(p, "follow");
    EXPECT_TRUE(p.following);
    littleJump(p);
    EXPECT_EQ(p.state, "fall");
    scene.run(1000);
    EXPECT_EQ(p.state, "follow");
    EXPECT_EQ(p.stateEndsAt, NEVER);
    forceBehavior(p, "sit");
    EXPECT_FALSE(p.following);
    littleJump(p);
    while (p.state == "fall") scene.run(16);
    EXPECT_EQ(p.state, "idle");
    // An end time of 0 has already passed, so the next frame picks a new behaviour. The loop above
    // stops at the landing frame, before that happens.
    EXPECT_EQ(p.stateEndsAt, 0);
}

// The draw decides the copy's side: below 0.5 it goes left and the original walks right, otherwise
// the reverse.
TEST(FinishSpawn, SendsOneCopyAndWalksAwayFromIt) {
    Json doc = basicDoc();
    doc["behaviors"]["split"] = {{"spawnCopy", true}, {"minMs", 1000}, {"maxMs", 1000}};
    for (double r : {0.2, 0.8}) {
        Scene scene;
        Pet& p = scene.add("pet-a", buildCharacter("spl", doc)).pet();
        scene.run(16);
        p.x = 700.4;
        forceBehavior(p, "split");
        scene.world.random.push(r);
        // The split ends in the last frame of this run, which is why the walk's end can be checked
        // as exactly 1500 ms from now.
        scene.run(1000);
        ASSERT_EQ(scene.count(events::ADD), 1);
        Json add = scene.payloads(events::ADD).front();
        int side = r < 0.5 ? -1 : 1;
        EXPECT_EQ(add, (Json{{"id", "spl"}, {"x", 700}, {"dir", side}}));
        EXPECT_EQ(p.state, "walk");
        EXPECT_EQ(p.dir, -side);
        EXPECT_EQ(p.stateEndsAt, scene.world.time.now() + 1500);
    }
}

}  // namespace
}  // namespace trundle::test
