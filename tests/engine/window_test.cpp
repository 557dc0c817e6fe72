// The pet window: geometry, what is drawn, the hit test, click-through, layer and settings.
#include "pet/climbing.h"
#include "pet/drawing.h"
#include "pet/geometry.h"
#include "pet/motion.h"
#include "pet/state_machine.h"
#include "pet/window_sync.h"
#include "pet_fixture.h"
#include "model/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace trundle::test {
namespace {

int countCalls(const fake::FakeWindow& w, const std::string& call) {
    return static_cast<int>(std::count(w.calls.begin(), w.calls.end(), call));
}

// Padding scales with the dpr and is rounded: 90 × 1.25 = 112.5 becomes 113. The window is the
// sprite plus padding on both sides and on top, none below, so 100 + 2 × 113 = 326 wide and 100 +
// 98 = 198 high.
TEST(Geometry, PaddingWindowSizeAndPositionByDpr) {
    const struct {
        double dpr;
        int padX, padTop, w, h, wx, wy;
    } cases[] = {
        {1, 90, 78, 280, 178, 410, 722},
        {1.25, 113, 98, 326, 198, 387, 702},
        {1.5, 135, 117, 370, 217, 365, 683},
    };
    for (const auto& c : cases) {
        Pet p;
        p.dpr = c.dpr;
        p.padX = padPx(PAD_X, c.dpr);
        p.padTop = padPx(PAD_TOP, c.dpr);
        EXPECT_EQ(p.padX, c.padX) << c.dpr;
        EXPECT_EQ(p.padTop, c.padTop) << c.dpr;
        PointI size = windowSize(p, 100);
        PointI pos = windowPos(p, 500, 800);
        EXPECT_EQ(size.x, c.w);
        EXPECT_EQ(size.y, c.h);
        EXPECT_EQ(pos.x, c.wx);
        EXPECT_EQ(pos.y, c.wy);
    }
}

TEST(Geometry, StartedWindowIsSizedAndPlacedOnTheFloor) {
    const struct {
        double dpr;
        const char* size;
        int side;
    } cases[] = {{1, "size 280x178", 100}, {1.25, "size 351x223", 125}, {1.5, "size 420x267", 150}};
    for (const auto& c : cases) {
        Scene scene;
        PetRole& role =
            scene.add("pet-a", buildCharacter("basic", basicDoc()), Json{{"x", 700}}, c.dpr);
        const fake::FakeWindow& w = *scene.windows.back();
        Pet& p = role.pet();
        EXPECT_EQ(p.sizePx, c.side);
        // The size must be the first call the window gets, before it is placed or shown.
        EXPECT_EQ(w.calls.front(), c.size);
        EXPECT_EQ(p.y, 1040 - c.side);
        EXPECT_EQ(w.geometry().x, 700 - p.padX);
        EXPECT_EQ(w.geometry().y, 1040 - c.side - p.padTop);
        EXPECT_TRUE(w.isVisible());
        DrawCommand d = role.drawing();
        EXPECT_EQ(d.dest, (RectI{p.padX, p.padTop, c.side, c.side}));
        // The anchor is in logical pixels, the middle of the unscaled sprite, and so is the same
        // for every dpr, unlike `dest`.
        EXPECT_EQ(d.bubbleAnchorX, 90 + 50);
    }
}

// A start position with a direction makes the pet walk for its first 1500 ms. At 60 px/s it has
// gone 60 px after one second, give or take a frame.
TEST(Geometry, CopyStartsWalkingFromItsPosition) {
    Scene scene;
    PetRole& role =
        scene.add("pet-a", buildCharacter("basic", basicDoc()), Json{{"x", 700}, {"dir", -1}});
    Pet& p = role.pet();
    EXPECT_EQ(p.state, "walk");
    EXPECT_EQ(p.dir, -1);
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.stateEndsAt, 1500);
    scene.run(1000);
    EXPECT_EQ(p.state, "walk");
    EXPECT_NEAR(p.x, 700 - 60, 1.5);
    // Far off the screen: clamped to the bounds.
    Scene other;
    EXPECT_EQ(other.add("pet-b", buildCharacter("basic", basicDoc()), Json{{"x", 5000}}).pet().x,
              1820);
}

TEST(Geometry, WindowMovesOnlyWhenTheRoundedPositionChanges) {
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
    const fake::FakeWindow& w = *scene.windows.back();
    scene.run(16);
    // Sitting without an end keeps the pet from moving itself, so each change of `x` below is the
    // test's own.
    p.stateEndsAt = NEVER;
    setState(p, "sit");
    scene.run(16);
    auto moves = [&] {
        return std::count_if(w.calls.begin(), w.calls.end(),
                             [](const std::string& c) { return c.starts_with("move"); });
    };
    p.x = 600.2;
    scene.run(16);
    auto before = moves();
    EXPECT_EQ(w.geometry().x, 600 - 90);
    p.x = 600.4;  // the same rounded position: no move
    scene.run(16);
    EXPECT_EQ(moves(), before);
    p.x = 600.5;  // halves round up
    scene.run(16);
    EXPECT_EQ(moves(), before + 1);
    EXPECT_EQ(w.geometry().x, 601 - 90);
}

// One pose and the transform expected for it; `wallArt` says whether the character has its own
// wall and ceiling animations.
struct DrawCase {
    const char* facing;
    bool wallArt;
    const char* surface;
    int dir;
    double angle;
    bool flipped;
};

TEST(Draw, MirrorAndRotationBySurfaceAndArt) {
    // Without wall art the climb animation is turned to fit the surface: 90 on the left, -90 on
    // the right, 180 on the ceiling. The half turn also reverses left and right, so there the
    // mirroring is the opposite of the floor's. With wall art the angle stays 0. An unknown
    // `facing` counts as right.
    const DrawCase cases[] = {
        {"right", false, "floor", -1, 0, true},      {"right", false, "floor", 1, 0, false},
        {"left", false, "floor", 1, 0, true},        {"right", false, "left", 1, 90, true},
        {"right", false, "right", 1, -90, false},    {"right", false, "ceiling", 1, 180, true},
        {"right", false, "ceiling", -1, 180, false}, {"right", true, "left", 1, 0, true},
        {"right", true, "right", -1, 0, false},      {"right", true, "ceiling", -1, 0, true},
        {"right", true, "ceiling", 1, 0, false},     {"left", true, "left", 1, 0, false},
        {"sideways", true, "left", 1, 0, true},
    };
    for (const auto& c : cases) {
        Json doc = basicDoc();
        doc["facing"] = c.facing;
        if (c.wallArt) {
            doc["animations"]["wall"] = {{"frames", {"wall.png"}}};
            doc["animations"]["ceiling"] = {{"frames", {"ceil.png"}}};
        }
        Scene scene;
        Pet& p = scene.add("pet-a", buildCharacter("c", doc)).pet();
        std::string surface = c.surface;
        if (surface == "floor") {
            p.stateEndsAt = NEVER;
            setState(p, "walk");
        } else {
            p.stateEndsAt = NEVER;
            // The ceiling is reached by way of a wall, so that case starts on the left one and
            // goes on from there.
            p.nextClimbSide = surface == "ceiling" ? "left" : surface;
            setState(p, "climb");
            if (surface == "ceiling") enterCeiling(p, 0);
        }
        // Set after the state is entered, so that `draw` sees the direction of the case and not
        // one chosen on entry.
        p.dir = c.dir;
        draw(p);
        EXPECT_EQ(p.currentAngle, c.angle) << c.facing << c.wallArt << c.surface << c.dir;
        EXPECT_EQ(p.flipped, c.flipped) << c.facing << c.wallArt << c.surface << c.dir;
        if (surface != "floor") {
            EXPECT_EQ(p.shownKey,
                      c.wallArt ? (surface == "ceiling" ? "ceiling" : "wall") : "climb");
        }
    }
}

// Opaque only in the top-left 30×30 of a 100×100 frame.
Character cornerCharacter() {
    return buildCharacter("corner", basicDoc(), [](const std::string&) {
        return boxFrame(100, 100, {0, 0, 30, 30});
    });
}

// The hit test must undo the drawing's transform. On the left wall the art's corner at (10, 10) is
// mirrored to (90, 10) and then turned clockwise about the centre (50, 50) to (90, 90), which is
// where the pointer must hit.
TEST(HitTest, FollowsMirroringAndRotation) {
    const struct {
        const char* surface;
        int dir;
        double hitX, hitY;    // where the opaque corner shows (logical, in the sprite)
        double missX, missY;  // where the art's own corner would be without the transform
    } cases[] = {
        {"floor", 1, 10, 10, 90, 90},   {"floor", -1, 90, 10, 10, 10},  // mirrored
        {"ceiling", 1, 10, 90, 10, 10},  // mirrored, then turned 180°
        {"left", 1, 90, 90, 10, 10},     // mirrored, then 90° clockwise
        {"right", 1, 10, 90, 10, 10},    // −90°
    };
    for (double dpr : {1.0, 1.5}) {
        for (const auto& c : cases) {
            Scene scene;
            Pet& p = scene.add("pet-a", cornerCharacter(), Json::object(), dpr).pet();
            p.stateEndsAt = NEVER;
            p.x = 400;
            std::string surface = c.surface;
            if (surface == "floor") {
                setState(p, "sit");
            } else {
                p.nextClimbSide = surface == "ceiling" ? "left" : surface;
                setState(p, "climb");
                if (surface == "ceiling") enterCeiling(p, 0);
            }
            p.dir = c.dir;
            draw(p);
            // The table is in logical pixels while the pet's position is in device pixels, so only
            // the offsets are scaled.
            PointD hit{p.x + c.hitX * dpr, p.y + c.hitY * dpr};
            PointD miss{p.x + c.missX * dpr, p.y + c.missY * dpr};
            EXPECT_TRUE(isOverCharacter(p, hit)) << surface << " " << c.dir << " " << dpr;
            EXPECT_FALSE(isOverCharacter(p, miss)) << surface << " " << c.dir << " " << dpr;
            EXPECT_FALSE(isOverCharacter(p, {p.x - 1, p.y + 5}));
        }
    }
}

// The limit is exclusive: a pixel with alpha 20 lets the pointer through, one with 21 catches it.
TEST(HitTest, AlphaAbove20Counts) {
    for (int alpha : {20, 21}) {
        Scene scene;
        Character c = buildCharacter("a", basicDoc(), [alpha](const std::string&) {
            return boxFrame(100, 100, {0, 0, 100, 100}, static_cast<std::uint8_t>(alpha));
        });
        Pet& p = scene.add("pet-a", c).pet();
        EXPECT_EQ(isOverCharacter(p, {p.x + 50, p.y + 50}), alpha > 20);
    }
}

// A far pointer is checked at the first frame at least 100 ms after the last check, which is every
// 112 ms with 16 ms frames. The 960 ms run thus holds 8 or 9 checks.
TEST(ClickThrough, PollsNearEveryFrameFarEvery100msAndSwitchesOnlyOnChange) {
    Scene scene;
    Pet& p = scene.add("pet-a", cornerCharacter()).pet();
    fake::FakeWindow& w = *scene.windows.back();
    scene.run(16);
    p.stateEndsAt = NEVER;
    setState(p, "sit");
    p.dir = 1;
    draw(p);
    scene.world.desktop.cursor = {static_cast<int>(p.x) + 1500, 100};
    int polls = 0;
    double lastPoll = p.lastPollAt;
    for (int i = 0; i < 60; ++i) {
        scene.run(16);
        if (p.lastPollAt != lastPoll) ++polls, lastPoll = p.lastPollAt;
    }
    EXPECT_GE(polls, 8);  // 960 ms at most every 100 ms
    EXPECT_LE(polls, 9);
    EXPECT_TRUE(w.ignoresCursor);
    EXPECT_EQ(countCalls(w, "click-through on"), 1);
    // Over the opaque corner: polled every frame, events go to the pet.
    scene.world.desktop.cursor = {static_cast<int>(p.x) + 10, static_cast<int>(p.y) + 10};
    // Long enough for the next slow check to notice that the pointer has come near; from then on
    // each frame checks.
    scene.run(120);
    polls = 0;
    for (int i = 0; i < 10; ++i) {
        scene.run(16);
        if (p.lastPollAt != lastPoll) ++polls, lastPoll = p.lastPollAt;
    }
    EXPECT_EQ(polls, 10);
    EXPECT_FALSE(w.ignoresCursor);
    EXPECT_EQ(countCalls(w, "click-through off"), 1);
    // A transparent pixel inside the sprite square lets events through again.
    scene.world.desktop.cursor = {static_cast<int>(p.x) + 80, static_cast<int>(p.y) + 80};
    scene.run(16);
    EXPECT_TRUE(w.ignoresCursor);
    EXPECT_EQ(countCalls(w, "click-through on"), 2);
}

// The pointer ends over a transparent pixel, which would normally turn click-through on. While the
// pet is held the window must keep its events, or it would miss the release.
TEST(ClickThrough, HeldPetReceivesEventsEverywhere) {
    Scene scene;
    PetRole& role = scene.add("pet-a", cornerCharacter());
    fake::FakeWindow& w = *scene.windows.back();
    Pet& p = role.pet();
    scene.run(16);
    role.pointerPress(PointerButton::Primary, p.x + 5, p.y + 5);
    scene.world.desktop.cursor = {static_cast<int>(p.x) + 90, static_cast<int>(p.y) + 90};
    scene.run(16);
    EXPECT_FALSE(w.ignoresCursor);
    EXPECT_EQ(w.cursor, CursorShape::ClosedHand);
    role.pointerRelease();
    EXPECT_EQ(w.cursor, CursorShape::OpenHand);
}

TEST(SettingsEvent, LayerHiddenAndWallDrop) {
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
    fake::FakeWindow& w = *scene.windows.back();
    scene.run(16);
    EXPECT_EQ(countCalls(w, "layer top"), 1);
    scene.world.bus.emit(events::SETTINGS, Json{{"layer", "bottom"}});
    // Repeating the same layer must not reach the window again, hence a single "layer bottom" call
    // below.
    scene.world.bus.emit(events::SETTINGS, Json{{"layer", "bottom"}});
    scene.world.bus.emit(events::SETTINGS, Json{{"layer", "top"}});
    scene.settle();
    EXPECT_EQ(countCalls(w, "layer bottom"), 1);
    EXPECT_EQ(countCalls(w, "layer top"), 2);

    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", true}});
    scene.settle();
    EXPECT_FALSE(w.isVisible());
    double x = p.x;
    std::string state = p.state;
    auto moves = [&] {
        return std::count_if(w.calls.begin(), w.calls.end(),
                             [](const std::string& c) { return c.starts_with("move"); });
    };
    auto movesBefore = moves();
    // Six seconds would normally bring walking or a new behaviour; while hidden, position, state
    // and window all stand still.
    scene.run(6000);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.state, state);
    EXPECT_EQ(moves(), movesBefore);
    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", false}});
    scene.settle();
    EXPECT_TRUE(w.isVisible());

    // Any settings event drops a pet from its wall.
    scene.world.random.push(0.1);
    hitEdge(p, "left");
    ASSERT_EQ(p.surface, "left");
    // The opacity has nothing to do with climbing, which shows that the event itself causes the
    // drop.
    scene.world.bus.emit(events::SETTINGS, Json{{"opacity", 1}});
    scene.settle();
    EXPECT_EQ(p.surface, "floor");
    EXPECT_EQ(p.state, "fall");
}

TEST(SettingsEvent, PetStartedWhileHiddenStaysUnshownUntilTheHidingEnds) {
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("basic", basicDoc()), Json{{"hidden", "1"}}).pet();
    fake::FakeWindow& w = *scene.windows.back();
    ASSERT_TRUE(p.character.has_value());  // started, placed and layered, just not shown
    EXPECT_TRUE(p.settings.hidden);
    EXPECT_EQ(countCalls(w, "show"), 0);
    double x = p.x;
    scene.run(2000);
    EXPECT_EQ(countCalls(w, "show"), 0);
    EXPECT_EQ(p.x, x);
    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", true}});
    scene.settle();
    EXPECT_FALSE(w.isVisible());
    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", false}});
    scene.settle();
    EXPECT_EQ(countCalls(w, "show"), 1);
    EXPECT_TRUE(w.isVisible());
    // Rounds halves up, the same way the window position is rounded.
    EXPECT_EQ(w.geometry().x, static_cast<int>(std::floor(x + 0.5)) - p.padX);

    // Any other value of the parameter is no hiding.
    Scene other;
    other.add("pet-b", buildCharacter("basic", basicDoc()), Json{{"hidden", "0"}});
    EXPECT_TRUE(other.windows.back()->isVisible());
}

// The sprite grows from 100 to 150 while the padding stays at 2 × 90. The bounds shrink by the
// extra 50 px, and a pet on the floor is moved up to the new ground.
TEST(SettingsEvent, SizeChangeRelaysOutTheWindow) {
    Scene scene;
    Pet& p = scene.add("pet-a", buildCharacter("basic", basicDoc())).pet();
    fake::FakeWindow& w = *scene.windows.back();
    scene.run(16);
    scene.world.bus.emit(events::SETTINGS, Json{{"size", 1.5}});
    scene.settle();
    EXPECT_EQ(p.sizePx, 150);
    EXPECT_EQ(w.geometry().w, 150 + 180);
    EXPECT_EQ(p.bounds->groundY, 1040 - 150);
    EXPECT_EQ(p.y, 1040 - 150);
    EXPECT_EQ(p.bounds->maxX, 1920 - 150);
}

TEST(Role, DestroyingThePetEndsItsTimersAndListeners) {
    Scene scene;
    scene.add("pet-a", buildCharacter("basic", basicDoc()));
    scene.run(16);
    scene.pets.back()->pet().io.timers->after(5000, [] {});
    // Makes sure there is a timer to cancel, or the zero after the pet's end would prove nothing.
    EXPECT_GT(scene.world.time.pendingTimers(), 0u);
    // The windows belong to the scene and outlive the pets, so the call list can still be read
    // after the events below.
    scene.pets.clear();
    EXPECT_EQ(scene.world.time.pendingTimers(), 0u);
    scene.world.bus.emit(events::SETTINGS, Json{{"hidden", true}});
    scene.world.bus.emit(events::REMIND, Json{{"label", "pet-a"}, {"text", "x"}});
    scene.world.loop.drain();
    EXPECT_EQ(countCalls(*scene.windows.back(), "hide"), 0);
}

}  // namespace
}  // namespace trundle::test
