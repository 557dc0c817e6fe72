/*
 * Advances a pet by one frame: motionStep finds the ground level, then hands over to the step
 * function of the current state. Times such as now are in milliseconds, while dt is in seconds and
 * speeds are in physical pixels per second. Walking may end in a turn, a climb or a fall at an
 * edge; each fall, whether from a hop, a throw or a lost platform, ends in land. fallStartY, vy,
 * hopVx and standingId carry the arc between frames, so whoever starts a fall has to set them.
 */
#include "pet/motion.h"

#include "pet/climbing.h"
#include "pet/drawing.h"
#include "pet/platforms.h"
#include "pet/rules.h"
#include "pet/social.h"
#include "pet/speech.h"
#include "pet/state_machine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trundle {

namespace {

void setDir(Pet& p, int dir) {
    // Mirroring depends on the direction, so a turn needs a redraw and an unchanged direction does
    // not.
    if (p.dir == dir) return;
    p.dir = dir;
    draw(p);
}

void walkStep(Pet& p, double dt, double floorLevel) {
    const Behavior& b = *p.behavior;
    double base = 0;
    // A behaviour with steps takes its speed from the current step and stands still when the index
    // is out of range.
    if (!b.steps.empty()) {
        if (p.stepIndex >= 0 && p.stepIndex < static_cast<int>(b.steps.size()))
            base = b.steps[p.stepIndex].speed;
    } else {
        base = b.speed.value_or(0);
    }
    double speed = base * speedFactor(p) * p.dpr;
    auto [lo, hi] = limits(p);
    p.x += p.dir * speed * dt;
    p.y = floorLevel;
    const Bounds& bounds = *p.bounds;
    if (p.x <= lo) {
        p.x = lo;
        // The limits may come from the screen or from a platform. A limit at or beyond the screen
        // edge counts as the edge, where a climb may start; any other is a platform's end, where
        // the pet may fall.
        if (lo <= bounds.minX)
            hitEdge(p, "left");
        else
            platformEdge(p);
    } else if (p.x >= hi) {
        p.x = hi;
        if (hi >= bounds.maxX)
            hitEdge(p, "right");
        else
            platformEdge(p);
    }
}

void chaseStep(Pet& p, double now, double dt, double floorLevel) {
    p.y = floorLevel;
    // Looked up again in every frame, as the target can vanish from others at any time. The end
    // test below must check for that before it reads the entry.
    auto it = p.chaseTarget ? p.others.find(*p.chaseTarget) : p.others.end();
    // A target that climbed onto a window or is carried in the air is out of reach: the
    // chase ends by the same rule that made it a neighbour.
    if (it == p.others.end() || now >= p.chaseEndsAt || !isNeighbour(p, it->second)) {
        p.chaseTarget.reset();
        pickNextState(p, now);
        return;
    }
    double dx = it->second.x - p.x;
    // Caught at less than 0.7 of a sprite's width. The target is cleared before the next state is
    // picked, so no finished chase lingers.
    if (std::abs(dx) < 0.7 * p.sizePx) {
        showBubble(p, pickPhrase(p, "caught"), 2200, true);
        sound(p, "bubble");
        p.chaseTarget.reset();
        pickNextState(p, now);
        return;
    }
    setDir(p, dx > 0 ? 1 : -1);
    auto [lo, hi] = limits(p);
    // Stops at the limits without turning or stepping off, unlike walking.
    p.x = std::clamp(p.x + p.dir * chaseSpeed(p) * dt, lo, std::max(lo, hi));
}

void followStep(Pet& p, double dt, double floorLevel) {
    p.y = floorLevel;
    if (!p.lastCursor) return;
    double dx = p.lastCursor->x - (p.x + p.sizePx / 2.0);
    bool arrived = std::abs(dx) <= 0.3 * p.sizePx;
    // Arriving and setting off switch between the idle and the moving animation through animKey,
    // so the frame count restarts on that change only.
    if (arrived != p.followStill) {
        p.followStill = arrived;
        p.frameIndex = 0;
        draw(p);
    }
    if (arrived) return;
    setDir(p, dx > 0 ? 1 : -1);
    double speed = ownSpeed(p.behavior) * speedFactor(p) * p.dpr;
    auto [lo, hi] = limits(p);
    p.x = std::clamp(p.x + p.dir * speed * dt, lo, std::max(lo, hi));
}

void land(Pet& p, double now, const Landing& at) {
    p.y = at.level;
    p.vy = 0;
    p.hopVx = 0;
    p.standingId = at.id;
    // Logical pixels, so the thresholds hold at any scale: a drop of 600 physical pixels at scale
    // 2 counts as 300 and gets both sound and phrase. After a hop upwards the value is negative,
    // and the landing is silent.
    double fell = (at.level - p.fallStartY) / p.dpr;
    if (fell >= 120 || p.thrown) {
        sound(p, "land");
        if (fell >= 260) showBubble(p, pickPhrase(p, "land"), 1800, true);
    }
    p.thrown = false;
    // The landing pose needs its settings, its art and a deep enough fall; otherwise the pet goes
    // straight on.
    const auto& reaction = p.character->land;
    if (reaction && hasAnimation(p, "land") && fell >= reaction->minFall) {
        p.stateEndsAt = now + reaction->durationMs;
        setState(p, "land");
    } else {
        afterLanding(p);
    }
}

void fallStep(Pet& p, double now, double dt) {
    const Bounds& b = *p.bounds;
    // The mean of the frame's velocities keeps the arc exact at any frame rate, so a hop
    // comes down on its target as computed.
    double before = p.vy;
    p.vy += p.character->gravity * p.dpr * dt;
    double prevY = p.y;
    // With vy -300, gravity 1200 and dt 0.1 the speed becomes -180 and the pet rises 24 px, the
    // same as the exact formula -30 + 6.
    p.y += (before + p.vy) / 2 * dt;
    if (p.hopVx != 0) {
        double nextX = p.x + p.hopVx * dt;
        // Only throws lose speed to drag and bounce off the sides, keeping 60 percent. A hop must
        // hold its speed to reach the target it was computed for.
        if (p.thrown) {
            p.hopVx *= std::max(0.0, 1 - 0.4 * dt);
            if (nextX <= b.minX || nextX >= b.maxX) p.hopVx = -p.hopVx * 0.6;
        }
        p.x = std::clamp(nextX, b.minX, std::max(b.minX, b.maxX));
    }
    std::optional<Landing> at;
    // Landing is tested only on the way down, so a pet can rise past a window and settle on its
    // top. The floor below catches whatever finds no window.
    if (p.vy > 0) at = findLanding(p, prevY, p.y, p.x + p.sizePx / 2.0);
    if (!at && p.y >= b.groundY) at = Landing{std::nullopt, b.groundY};
    if (at) land(p, now, *at);
}

void stillStep(Pet& p, double floorLevel) {
    p.y = floorLevel;
    if (!p.behavior || !p.behavior->faceMouse || !p.lastCursor) return;
    setDir(p, p.lastCursor->x >= p.x + p.sizePx / 2.0 ? 1 : -1);
    // The cursor's height can switch the upward look on or off without a turn, so the key is
    // compared as well.
    if (animKey(p) != p.shownKey) {
        p.frameIndex = 0;
        draw(p);
    }
}

}  // namespace

double chaseSpeed(const Pet& p) {
    return ownSpeed(behaviorNamed(p, "walk")) * speedFactor(p) * p.dpr * 1.4;
}

void leavePlatform(Pet& p) {
    p.standingId.reset();
    // Without sideways speed the pet drops straight down from where it stood.
    p.hopVx = 0;
    p.fallStartY = p.y;
    p.vy = 0;
    setState(p, "fall");
}

void platformEdge(Pet& p) {
    if (p.io.random->next() < 0.5) {
        p.dir = -p.dir;
        draw(p);
    } else {
        leavePlatform(p);
    }
}

void hitEdge(Pet& p, const std::string& side) {
    // The random number is drawn last, so a pet that cannot climb or may not climb uses none. The
    // side is stored before the state changes, so it is in place when the climb begins.
    if (behaviorNamed(p, "climb") && p.settings.abilities.climb && p.io.random->next() < 0.3) {
        p.following = false;
        p.nextClimbSide = side;
        setState(p, "climb");
        return;
    }
    p.dir = side == "left" ? 1 : -1;
    draw(p);
}

// Picks a random window top within reach and launches the pet so that its arc comes down there.
// Returns false, with nothing changed, when the pet is off the floor surface or no top qualifies.
bool tryHop(Pet& p) {
    if (!windowsOn(p) || p.surface != "floor") return false;
    double g = p.character->gravity * p.dpr;
    double cx = p.x + p.sizePx / 2.0;
    double m = footMargin(p);
    struct Candidate {
        double rise, target;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < p.platforms.size(); ++i) {
        const Platform& q = p.platforms[i];
        double rise = p.y - standLevel(p, q);
        // Positive rise means higher up. Tops less than 30 logical pixels above are not worth a
        // hop, and those beyond 650 are out of reach.
        if (rise < 30 * p.dpr || rise > 650 * p.dpr) continue;
        double lo = q.x + m + 2, hi = q.x + q.w - m - 2;
        // Aims for the nearest point where the feet fit on the top, straight up if the pet is
        // already below it. A top too narrow for the margins uses its lower limit, which topUsable
        // then judges.
        double target = std::clamp(cx, lo, std::max(lo, hi));
        if (std::abs(target - cx) > 450 * p.dpr || !topUsable(p, i, target)) continue;
        candidates.push_back({rise, target});
    }
    if (candidates.empty()) return false;
    auto pick =
        static_cast<std::size_t>(p.io.random->next() * static_cast<double>(candidates.size()));
    const Candidate& c = candidates[std::min(pick, candidates.size() - 1)];
    // The arc peaks this far above the top, so the pet is already descending when it meets it, as
    // landing requires.
    double over = std::max(40 * p.dpr, 0.3 * p.sizePx);
    double v = std::sqrt(2 * g * (c.rise + over));
    // Time up plus time down from the peak. With g 2000, rise 210 and over 40, v is 1000 and the
    // flight lasts 0.5 + 0.2 = 0.7 s, so a target 140 px away needs 200 px/s.
    double flight = v / g + std::sqrt(2 * over / g);
    p.standingId.reset();
    p.vy = -v;
    p.hopVx = (c.target - cx) / flight;
    p.dir = p.hopVx >= 0 ? 1 : -1;
    p.fallStartY = p.y;
    setState(p, "fall");
    return true;
}

void motionStep(Pet& p, double now, double dt) {
    double floorLevel = p.bounds->groundY;
    if (p.standingId && p.surface == "floor" && p.state != "fall" && p.state != "grab") {
        // The platform can disappear under the pet. leavePlatform then changes the state before
        // the choice below, so this frame is handled under the new state.
        if (auto level = groundLevel(p)) {
            floorLevel = *level;
        } else {
            leavePlatform(p);
        }
    }
    // Movers are tested first, so a behaviour that counts as one walks whatever its state is
    // called. The last branch holds every other behaviour on the ground.
    if (p.behavior && isMover(p.state, *p.behavior)) {
        walkStep(p, dt, floorLevel);
    } else if (p.state == "climb") {
        climbStep(p, now, dt, floorLevel);
    } else if (p.state == "chase") {
        chaseStep(p, now, dt, floorLevel);
    } else if (p.state == "follow") {
        followStep(p, dt, floorLevel);
    } else if (p.state == "fall") {
        fallStep(p, now, dt);
    } else if (p.state == "land") {
        p.y = floorLevel;
        if (now >= p.stateEndsAt) afterLanding(p);
    } else if (p.behavior || p.state == "idle") {
        stillStep(p, floorLevel);
    }
}

}  // namespace trundle
