// The record of one pet and the services through which it reaches its window and the other
// roles. Every engine function is a free function over this record.
#pragma once

#include "character/definition.h"
#include "core/json.h"
#include "core/log.h"
#include "core/loop.h"
#include "core/window.h"
#include "pet/timer_group.h"
#include "model/settings.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

class Catalogue;

inline constexpr double NEVER = std::numeric_limits<double>::infinity();

struct Bounds {
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double groundY = 0;
};

// One window of another application that a pet may stand on (physical pixels).
struct Platform {
    std::int64_t id = 0;
    double x = 0, y = 0, w = 0, h = 0;
};

// The last report of another pet, with `at` the clock when it arrived.
struct OtherPet {
    std::string id;
    double x = 0, y = 0, size = 0;
    std::string surface;
    std::optional<std::int64_t> standing;
    double at = 0;
};

struct MoveSample {
    double t = 0, x = 0, y = 0;
};

struct PointD {
    double x = 0;
    double y = 0;
};

// What the shell shows of the speech bubble; it draws the box and the pop from shownAt.
struct BubbleState {
    std::string text;
    bool visible = false;
    double shownAt = 0;  // clock of the last show: the pop animation starts here
};

// How the pet reaches the world. Everything is owned by the pet role.
struct PetIo {
    std::string label;
    Clock* clock = nullptr;
    Random* random = nullptr;
    TimerGroup* timers = nullptr;
    Window* window = nullptr;
    Desktop* desktop = nullptr;
    WindowFactory* windows = nullptr;
    const Catalogue* catalogue = nullptr;
    std::function<void(const std::string& name, Json payload)> emit;
    std::function<void(const std::string& kind, double volume)> playSound;
    std::function<void(std::string_view prefix, std::string_view message)> log;
};

struct Pet {
    PetIo io;
    Settings settings;
    double dpr = 1;
    int padX = 90;
    int padTop = 78;

    // Part of behaviour selection.
    std::string selectedId;
    std::optional<Character> character;
    int sizePx = 0;
    std::optional<Bounds> bounds;
    double x = 0, y = 0, vy = 0, hopVx = 0;
    int dir = 1;
    std::string state = "idle";
    const Behavior* behavior = nullptr;  // the character's behaviour of `state`, if it is one
    double stateEndsAt = 0;
    int stepIndex = 0;
    double stepEndsAt = NEVER;
    std::optional<std::string> queuedBehavior;
    bool following = false;
    bool followStill = false;
    std::optional<std::string> nextClimbSide;

    // Motion.
    std::string surface = "floor";
    std::string climbPhase;  // empty: none
    std::string wallSide = "left";
    double ceilingEndsAt = 0;
    std::optional<std::int64_t> standingId;
    std::vector<Platform> platforms;
    double fallStartY = 0;
    bool thrown = false;
    std::map<std::string, std::optional<BBox>, std::less<>> bboxCache;

    // Animation and drawing.
    int frameIndex = 0;
    double frameTimer = 0;
    std::string shownKey;
    FramePtr currentFrame;
    bool flipped = false;
    double currentAngle = 0;

    // Frame loop.
    double last = 0;
    double lastFrameAt = 0;
    std::optional<double> pausedSince;

    // Layout and window.
    bool layoutRunning = false;
    bool layoutAgain = false;
    std::optional<std::pair<int, int>> lastSent;
    bool moveOutstanding = false;

    // Cursor and layer.
    std::optional<PointD> lastCursor;
    std::optional<bool> ignoring;
    bool pollOutstanding = false;
    double lastPollAt = -NEVER;
    std::optional<std::string> appliedLayer;

    // Interaction.
    PointD grabOffset;
    double grabAt = 0;
    PointD grabStart;
    std::vector<MoveSample> moveSamples;
    double bubbleUntil = 0;
    std::optional<TimerGroup::Id> bubbleHideTimer;
    BubbleState bubble;

    // Chatter and social life.
    std::optional<std::string> chatMode;
    double nextChatAt = 0;
    std::map<std::string, OtherPet> others;
    std::map<std::string, double> greetedAt;
    double nextHelloAt = 0;
    double nextChaseAt = 20000;
    std::optional<std::string> chaseTarget;
    double chaseEndsAt = 0;
    double lastReportAt = 0;
    std::string lastSignature;
    double lastSocialAt = 0;
};

// Rounds halves toward positive infinity.
inline double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

}  // namespace trundle
