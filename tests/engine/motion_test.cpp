// Motion: window tops, hops, throws, falls and landings, climbing, following.
#include "pet/motion.h"
#include "pet/climbing.h"
#include "pet/drawing.h"
#include "pet/platforms.h"
#include "pet/rules.h"
#include "pet/state_machine.h"
#include "pet_fixture.h"
#include "model/events.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trundle::test {
namespace {

// For tests without the MotionTest fixture. The cap of 400 rounds of 16 ms, 6.4 simulated seconds,
// keeps a pet that never lands from hanging the test.
void fallUntilLandedStatic(Scene& scene, Pet& p) {
    for (int i = 0; i < 400 && p.state == "fall"; ++i) scene.run(16);
}

Json platformJson(std::int64_t id, int x, int y, int w, int h) {
    return Json{{"id", id}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// A started pet of side 100 at dpr 1 on a 1920×1040 work area: groundY 940, maxX 1820.
struct MotionTest : ::testing::Test {
    Scene scene;
    Pet* p = nullptr;
    void SetUp() override {
        // Stored before the pet is added, so the pet starts with sounds on; the landing test
        // relies on that.
        scene.storeSettings(Json{{"sounds", true}});
        p = &scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
        scene.run(16);
    }
    // Replaces the whole window list. Settling before the return lets the pet take in the new
    // platforms, so a test can query them right away.
    void windows(Json list) {
        scene.world.bus.emit(events::WINDOWS, std::move(list));
        scene.settle();
    }
    // Parks the pet in a state with no end time, so that it does not move on by itself while a
    // test sets up position and speed by hand.
    void still() {
        p->stateEndsAt = NEVER;
        setState(*p, "sit");
    }
    // Runs frames until the pet is no longer falling.
    double fallUntilLanded(double limitMs = 5000) {
        // Measured in simulated time, so the limit costs no real waiting. The caller gets the
        // elapsed milliseconds, whether the pet landed or the limit ran out.
        double t0 = scene.world.time.now();
        while (p->state == "fall" && scene.world.time.now() - t0 < limitMs) scene.run(16);
        return scene.world.time.now() - t0;
    }
};

TEST_F(MotionTest, HopReachesTheTopWithTheWorkedNumbers) {
    // A top 200 px above the pet: stand level 740, window y 840.
    windows(Json::array({platformJson(7, 400, 840, 400, 200)}));
    still();
    p->x = 200;  // centre 250, target clamped to 400 + 25 + 2
    ASSERT_TRUE(tryHop(*p));
    // The hop aims 40 px higher than the 200 px it needs, under a gravity of 2000 px/s². Rising
    // 240 px takes 979.8 / 2000 = 0.490 s and dropping the last 40 px takes 0.2 s, together 0.690
    // s. Covering 427 − 250 = 177 px in that time needs about 256.6 px/s sideways.
    double v = std::sqrt(2 * 2000 * 240.0);
    double flight = v / 2000 + std::sqrt(2 * 40 / 2000.0);
    EXPECT_NEAR(-p->vy, 979.8, 0.05);
    EXPECT_NEAR(flight, 0.690, 0.0005);
    EXPECT_NEAR(p->hopVx, (427 - 250) / flight, 1e-9);
    EXPECT_EQ(p->dir, 1);
    EXPECT_FALSE(p->thrown);
    fallUntilLanded();
    EXPECT_EQ(p->standingId, 7);
    EXPECT_EQ(p->y, 740);
    EXPECT_NEAR(p->x + 50, 427, 12);  // one 16 ms frame of slack
}

TEST_F(MotionTest, TopsTooLowOrTooFarAreNoHopTargets) {
    const struct {
        // The cases bracket both limits. Height is the pet's 940 minus the stand level: 1015 − 100
        // = 915 leaves 25, 1010 − 100 = 910 leaves 30. Sideways, the landing point is the window's
        // left edge plus 27: 723 + 27 = 750 is 500 from the centre at 250, while 673 + 27 = 700 is
        // 450 from it.
        int y, x;
        bool hop;
    } cases[] = {
        {1015, 400, false},  // 25 above the pet
        {1010, 400, true},   // 30 above
        {840, 723, false},   // the landing point 500 to the side of the centre
        {840, 673, true},    // 450 to the side
    };
    for (const auto& c : cases) {
        // Stand level = y − 100; the pet stands at 940 with its centre at 250.
        windows(Json::array({platformJson(3, c.x, c.y, 300, 120)}));
        still();
        // One pet serves all the cases, and an accepted hop changes its speed, so position and
        // speed are set again before the next try.
        p->x = 200;
        p->y = 940;
        p->vy = 0;
        EXPECT_EQ(tryHop(*p), c.hop) << c.y << " " << c.x;
        p->surface = "floor";
    }
}

TEST_F(MotionTest, UsableTopsFollowWidthLevelAndCover) {
    // Neighbouring cases differ by one step across a limit: width 58 against 57, centre 24 px
    // inside the edge against 23.9, level 928 against 929. In the last two, window 2 covers x 500
    // to 700 and y 550 to 650, so it hides the top at y 600 around x 600 but leaves it open around
    // x 450.
    const struct {
        Json list;
        double cx;
        bool usable;  // of the last platform
    } cases[] = {
        {Json::array({platformJson(1, 400, 600, 58, 100)}), 429, true},
        {Json::array({platformJson(1, 400, 600, 57, 100)}), 428, false},
        {Json::array({platformJson(1, 400, 600, 400, 100)}), 424, true},  // centre at m − 1 inside
        {Json::array({platformJson(1, 400, 600, 400, 100)}), 423.9, false},
        {Json::array({platformJson(1, 400, 1029, 400, 100)}), 600, false},  // level 929 > 940 − 12
        {Json::array({platformJson(1, 400, 1028, 400, 100)}), 600, true},
        {Json::array({platformJson(1, 400, 103, 400, 100)}), 600, false},  // level 3 < 0 + 4
        {Json::array({platformJson(2, 500, 550, 200, 100), platformJson(1, 400, 600, 400, 100)}),
         600, false},
        {Json::array({platformJson(2, 500, 550, 200, 100), platformJson(1, 400, 600, 400, 100)}),
         450, true},
    };
    for (const auto& c : cases) {
        windows(c.list);
        // The list runs from the front window to the back, so the platform under test comes last
        // and those before it can cover it.
        EXPECT_EQ(topUsable(*p, p->platforms.size() - 1, c.cx), c.usable)
            << c.list.dump() << " " << c.cx;
    }
}

TEST_F(MotionTest, WindowTopCarriesThePetUpAndDownAndDropsItWhenCovered) {
    windows(Json::array({platformJson(5, 300, 700, 600, 300)}));
    still();
    // Placed by hand instead of landing: standingId ties the pet to window 5, and y must match its
    // stand level, 700 − 100 = 600. When the window top moves to 650, the pet has to follow to
    // 550.
    p->x = 500;
    p->standingId = 5;
    p->y = 600;
    scene.run(16);
    EXPECT_EQ(p->y, 600);
    windows(Json::array({platformJson(5, 300, 650, 600, 300)}));
    scene.run(16);
    EXPECT_EQ(p->y, 550);
    // Another window raised over the pet's spot takes the top away.
    windows(
        Json::array({platformJson(9, 500, 600, 200, 200), platformJson(5, 300, 650, 600, 300)}));
    scene.run(16);
    // Window 9 spans y 600 to 800 and x 500 to 700, so it hides the top at y 650 beneath the pet's
    // centre at x 550. The pet must fall and also forget the window it stood on.
    EXPECT_EQ(p->state, "fall");
    EXPECT_FALSE(p->standingId);
}

struct ThrowCase {
    double dpr;
    // Speed is this step times 100: 200 px per 10 ms is 20000 px/s, and 20 px is 2000 px/s.
    double stepPx;  // pointer movement per 10 ms
    double holdMs;  // wait after the last move before releasing
    bool thrown;
    double hopVx;  // expected
};

TEST(Throw, UsesTheLastSamplesAndCapsTheSpeed) {
    const ThrowCase cases[] = {
        {1, 200, 0, true, 2880},    // 20000 px/s capped at 3200, × 0.9
        {1.5, 200, 0, true, 4320},  // the cap scales with dpr
        {1, 20, 0, true, 1800},     // 2000 px/s × 0.9
        {1, 2, 0, false, 0},        // 200 px/s: a plain drop
        {1, 20, 200, false, 0},     // the last sample is too old
    };
    for (const auto& c : cases) {
        Scene scene;
        PetRole& role =
            scene.add("pet-a", buildCharacter("basic", basicDoc()), Json::object(), c.dpr);
        Pet& p = role.pet();
        scene.run(16);
        p.x = 800;
        p.stateEndsAt = NEVER;
        setState(p, "sit");
        scene.run(16);
        // The pointer takes hold 10 px inside the pet's corner. It then moves only along x, so the
        // vertical speed at release must come out as 0.
        double sx = p.x + 10, sy = p.y + 10;
        role.pointerPress(PointerButton::Primary, sx, sy);
        ASSERT_EQ(p.state, "grab");
        for (int i = 1; i <= 5; ++i) {
            // The clock advances without running frames, so the samples lie exactly 10 ms apart
            // and the measured speed is exact.
            scene.world.time.advance(10);
            role.pointerMove(sx + i * c.stepPx, sy);
        }
        // With 200 ms here the clock passes the last sample by so much that the earlier 2000 px/s
        // no longer counts, and the release becomes a plain drop.
        scene.world.time.advance(c.holdMs);
        role.pointerRelease();
        EXPECT_EQ(p.state, "fall");
        EXPECT_EQ(p.thrown, c.thrown) << c.dpr << " " << c.stepPx;
        EXPECT_NEAR(p.hopVx, c.hopVx, 1e-6) << c.dpr << " " << c.stepPx;
        EXPECT_NEAR(p.vy, 0, 1e-9);
    }
}

TEST(Throw, QuickClickIsAPatAndALongHoldAPlainDrop) {
    // One hold on either side of the 350 ms limit. Both include the same 3 px pointer move, so the
    // hold time alone decides between pat and drop.
    for (double holdMs : {100.0, 400.0}) {
        Scene scene;
        scene.storeSettings(Json{{"sounds", true}});
        PetRole& role = scene.add("pet-a", buildCharacter("basic", basicDoc()));
        Pet& p = role.pet();
        scene.run(16);
        double x = p.x, y = p.y;
        role.pointerPress(PointerButton::Primary, x + 50, y + 50);
        scene.world.time.advance(holdMs);
        role.pointerMove(x + 53, y + 50);
        role.pointerRelease();
        bool pat = holdMs < 350;
        // A pat sends the pet up at 420 px/s from exactly where it was, undoing the 3 px carry; a
        // drop starts at rest from the carried position.
        EXPECT_EQ(p.vy, pat ? -420 : 0);
        // The carried pet follows the pointer from the window's rounded position.
        EXPECT_NEAR(p.x, pat ? x : x + 3, pat ? 0 : 0.5);
        EXPECT_EQ(role.bubble().visible, pat);
        EXPECT_EQ(role.bubble().text, pat ? "purr" : "");
        // The grab sound plays on the press, before it is known whether this becomes a pat, so it
        // comes first in both cases.
        std::vector<std::string> expected{"pet-a grab"};
        if (pat) expected.push_back("pet-a pet");
        EXPECT_EQ(scene.sounds, expected);
    }
}

TEST_F(MotionTest, ThrowBouncesOffTheSideButAHopSlides) {
    for (bool thrown : {true, false}) {
        still();
        p->x = 5;
        p->y = 500;
        p->fallStartY = 500;
        // Moving upwards at mid-height keeps the floor out of this frame, so only the side wall
        // acts.
        p->vy = -100;
        p->hopVx = -1000;
        p->thrown = thrown;
        setState(*p, "fall");
        // Exactly one step: at −1000 px/s the pet would go 16 px left from x 5, past the edge, and
        // is held at 0.
        scene.run(16, 16);
        // A throw loses speed to air drag before it bounces: 1000 × (1 − 0.4 × 0.016) = 993.6, and
        // the bounce keeps 0.6 of that, 596.16, now heading right. A hop has no drag and keeps
        // −1000 while it slides along the wall.
        double damped = thrown ? 1000 * (1 - 0.4 * 0.016) : 1000;
        EXPECT_EQ(p->x, 0);
        EXPECT_NEAR(p->hopVx, thrown ? damped * 0.6 : -1000, 1e-9) << thrown;
    }
}

TEST_F(MotionTest, FallsLandWithSoundAndBubbleByHeight) {
    const struct {
        // The pairs 119/120 and 259/260 bracket the limits for the sound and for the bubble. The
        // last case shows that a thrown pet makes the sound even after 10 px.
        double fell;
        bool thrown;
        bool sound;
        bool bubble;
    } cases[] = {
        {119, false, false, false}, {120, false, true, false}, {259, false, true, false},
        {260, false, true, true},   {10, true, true, false},
    };
    for (const auto& c : cases) {
        // Sounds pile up over the life of the scene, so a landing from the previous case would
        // otherwise pass for one of this case.
        scene.sounds.clear();
        still();
        scene.run(16);
        p->bubble = {};
        p->bubbleUntil = 0;
        p->y = p->bounds->groundY - c.fell;
        // The fall height is measured from this field, so it has to move together with y.
        p->fallStartY = p->y;
        p->vy = 0;
        p->hopVx = 0;
        p->thrown = c.thrown;
        setState(*p, "fall");
        fallUntilLanded();
        EXPECT_EQ(p->y, p->bounds->groundY);
        EXPECT_EQ(!scene.sounds.empty() && scene.sounds.back() == "pet-a land", c.sound) << c.fell;
        EXPECT_EQ(p->bubble.visible, c.bubble) << c.fell;
        if (c.bubble) {
            EXPECT_EQ(p->bubble.text, "oof");
        }
        EXPECT_FALSE(p->thrown);
        EXPECT_EQ(p->state, "idle");
    }
}

TEST(Landing, LandReactionShowsForItsDuration) {
    Json doc = basicDoc();
    doc["events"] = {{"land", {{"minFall", 100}, {"durationMs", 800}}}};
    doc["animations"]["land"] = {{"frames", {"l.png"}}};
    // minFall is inclusive: 99 px leads straight to idle, 100 px plays the land reaction.
    for (double fell : {99.0, 100.0}) {
        Scene scene;
        Pet& p = scene.add("pet-a", buildCharacter("c", doc)).pet();
        scene.run(16);
        p.y = p.bounds->groundY - fell;
        p.fallStartY = p.y;
        setState(p, "fall");
        while (p.state == "fall") scene.run(16);
        if (fell < 100) {
            EXPECT_EQ(p.state, "idle");
            continue;
        }
        EXPECT_EQ(p.state, "land");
        double landedAt = scene.world.time.now();
        EXPECT_EQ(p.stateEndsAt, landedAt + 800);
        while (p.state == "land") scene.run(16);
        // The state can change only on a frame, hence one 16 ms frame of tolerance.
        EXPECT_NEAR(scene.world.time.now() - landedAt, 800, 16);
    }
}

// Wall art 100×100 whose opaque columns are 10..59 (rows 0..99).
Character wallCharacter(const std::string& facing) {
    Json doc = basicDoc();
    doc["facing"] = facing;
    doc["animations"]["wall"] = {{"frames", {"wall.png"}}};
    doc["animations"]["ceiling"] = {{"frames", {"ceil.png"}}};
    // The frame is chosen by animation key: the wall art has empty margins left and right, the
    // ceiling art has 20 empty rows on top, and the rest is fully opaque.
    return buildCharacter("w", doc, [](const std::string& key) {
        if (key == "wall") return boxFrame(100, 100, {10, 0, 60, 100});
        if (key == "ceiling") return boxFrame(100, 100, {0, 20, 100, 100});
        return solidFrame(100);
    });
}

TEST(Climbing, WallArtSitsFlushWithTheEdgeMirroredOrNot) {
    // x is worked out from the opaque columns. Unmirrored they span 10 to 60, mirrored 40 to 90.
    // So mirrored art on the left wall needs x = −40, and unmirrored art on the right wall needs
    // 1920 − 60 = 1860.
    const struct {
        const char* facing;
        const char* side;
        double dpr;
        bool mirrored;
        double x;
    } cases[] = {
        {"right", "left", 1, true, -40},     // mirrored: margin 100 − 60
        {"right", "right", 1, false, 1860},  // 1820 + 100 − 60
        {"left", "left", 1, false, -10},
        {"left", "right", 1, true, 1830},      // 1820 + 100 − (100 − 10)
        {"right", "left", 1.5, true, -60},     // side 150: margins scale by 1.5
        {"right", "right", 1.5, false, 1830},  // 1770 + 150 − 90
    };
    for (const auto& c : cases) {
        Scene scene;
        Pet& p = scene.add("pet-a", wallCharacter(c.facing), Json::object(), c.dpr).pet();
        scene.run(16);
        scene.world.random.push(0.1);  // climb at once
        hitEdge(p, c.side);
        ASSERT_EQ(p.state, "climb");
        EXPECT_EQ(p.surface, c.side);
        EXPECT_EQ(wallArtFlipped(p, c.side), c.mirrored);
        EXPECT_EQ(p.flipped, c.mirrored);
        EXPECT_EQ(p.currentAngle, 0);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.facing << " " << c.side << " " << c.dpr;
        // The opaque art touches the edge of the work area and not a pixel beyond.
        double edge = std::string(c.side) == "left" ? 0 : 1920 - 1;
        double outside = std::string(c.side) == "left" ? -1 : 1920;
        double y = p.y + p.sizePx / 2.0;
        EXPECT_TRUE(isOverCharacter(p, {edge + 0.5, y}));
        EXPECT_FALSE(isOverCharacter(p, {outside + 0.5, y}));
    }
}

TEST(Climbing, CeilingArtTouchesTheTop) {
    Scene scene;
    Pet& p = scene.add("pet-a", wallCharacter("right")).pet();
    scene.run(16);
    scene.world.random.push(0.1);
    hitEdge(p, "left");
    // Called directly from the wall, which skips the climb itself.
    enterCeiling(p, scene.world.time.now());
    EXPECT_EQ(p.surface, "ceiling");
    EXPECT_EQ(p.y, -20);  // the art's opaque rows start at 20
    EXPECT_EQ(p.currentAngle, 0);
    EXPECT_FALSE(p.flipped);  // heading right, away from the left wall
    double x = p.x + 50;
    // Screen row 0 shows art row 20, the first opaque one; the row above it shows row 19, which is
    // transparent.
    EXPECT_TRUE(isOverCharacter(p, {x, 0.5}));
    EXPECT_FALSE(isOverCharacter(p, {x, -0.5}));
}

TEST(Climbing, RightWallUpAlongTheCeilingAndDown) {
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
    scene.run(16);
    p.x = 1820;
    scene.world.random.push(0.1);
    hitEdge(p, "right");
    ASSERT_EQ(p.surface, "right");
    EXPECT_EQ(p.x, 1820);
    // This character has no wall animation, so its climb art is turned by a quarter instead of
    // being drawn upright.
    EXPECT_EQ(p.currentAngle, -90);
    // −1 means not seen yet. The loop notes the first frame on the ceiling and the first fall
    // after it, and gives up at 30 simulated seconds.
    double reachedTop = -1, dropped = -1, minX = 1e9;
    while (scene.world.time.now() < 30000 && dropped < 0) {
        scene.run(16);
        if (reachedTop < 0 && p.surface == "ceiling") {
            reachedTop = scene.world.time.now();
            EXPECT_EQ(p.dir, -1);
            EXPECT_EQ(p.y, 0);
        }
        if (p.surface == "ceiling") minX = std::min(minX, p.x);
        if (reachedTop >= 0 && p.state == "fall") dropped = scene.world.time.now();
    }
    // The climb covers 940 px at 80 px/s, which is 11750 ms, after the 16 ms already run.
    EXPECT_NEAR(reachedTop, 16 + 940 / 80.0 * 1000, 20);  // climb speed 80
    EXPECT_NEAR(dropped - reachedTop, 3500, 20);          // 2000 + 0.5 × 3000
    // In 3.5 s at 80 px/s the pet crawls 280 px, to about 1540; asking for 3.4 s, or 1548, leaves
    // room for frame steps.
    EXPECT_LT(minX, 1820 - 80 * 3.4);
    fallUntilLandedStatic(scene, p);
    EXPECT_EQ(p.surface, "floor");
    EXPECT_EQ(p.y, 940);
}

TEST(Following, StopsWithinThreeTenthsOfASizeAndWalksAgain) {
    Scene scene;
    scene.world.desktop.cursor = {1000, 900};
    Pet& p = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
    scene.run(16);
    p.x = 400;
    forceBehavior(p, "follow");
    scene.run(16);
    EXPECT_EQ(p.dir, 1);
    EXPECT_FALSE(p.followStill);
    // From centre 450 to within 30 px of the cursor is 520 px, about 4.3 s at 120 px/s, so 8 s
    // also shows that the pet stays put after arriving.
    scene.run(8000);
    EXPECT_TRUE(p.followStill);
    EXPECT_EQ(p.shownKey, "idle");
    double centre = p.x + 50;
    EXPECT_LE(std::abs(1000 - centre), 30);
    EXPECT_GT(std::abs(1000 - centre), 30 - 120 * 0.016 - 1e-9);  // stopped on arrival
    // The cursor jumps to the pet's other side, far outside the 30 px, so the pet must turn round
    // and walk again.
    scene.world.desktop.cursor = {300, 900};
    scene.run(200);
    EXPECT_FALSE(p.followStill);
    EXPECT_EQ(p.dir, -1);
    EXPECT_LT(p.x + 50, centre);
}

}  // namespace
}  // namespace trundle::test
