/*
 * Advances one pet by one frame, or returns false without a character, without bounds or when the
 * saver skips the frame. tick settles elapsed time and pauses first, then ends an expired
 * behaviour, so that animation, social steps and motion work on the new state. Window position and
 * click-through come last, after the motion.
 */
#include "pet/tick.h"

#include "pet/drawing.h"
#include "pet/geometry.h"
#include "pet/motion.h"
#include "pet/rules.h"
#include "pet/social.h"
#include "pet/state_machine.h"
#include "pet/window_sync.h"

#include <algorithm>
#include <cmath>

namespace trundle {

namespace {

bool endsByTime(const Pet& p) {
    // A character without an `idle` behaviour still leaves the built-in idle at its deadline.
    return p.behavior != nullptr || p.state == "idle";
}

void endBehavior(Pet& p, double now) {
    if (p.behavior && p.behavior->spawnCopy)
        finishSpawn(p, now);
    else
        pickNextState(p, now);
}

void stepAnimation(Pet& p, double dt) {
    const Animation* a = animFor(p, animKey(p));
    if (!a) return;
    p.frameTimer += dt;
    if (p.frameTimer >= 1 / a->fps) {
        p.frameTimer = 0;
        ++p.frameIndex;
        draw(p);
    }
}

void stepSequence(Pet& p, double now) {
    const Behavior* b = p.behavior;
    if (!b || b->steps.empty() || now < p.stepEndsAt) return;
    ++p.stepIndex;
    if (p.stepIndex >= static_cast<int>(b->steps.size())) {
        pickNextState(p, now);
        return;
    }
    // Counted from now, not from the old deadline, so a late frame does not shorten the next step.
    p.stepEndsAt = now + b->steps[p.stepIndex].ms;
    p.frameIndex = 0;
    p.frameTimer = 0;
    draw(p);
}

}  // namespace

bool frameDue(const Pet& p, double now) {
    // With the saver on, a frame 45 ms after the last passes and one after 43 ms is dropped.
    return !p.settings.saver || now - p.lastFrameAt >= SAVER_FRAME_MS - SAVER_SLACK_MS;
}

bool tick(Pet& p, double now) {
    if (!p.character || !p.bounds) return false;
    if (!frameDue(p, now)) return false;
    p.lastFrameAt = now;
    // In seconds: a 500 ms gap counts as 0.1, a clock that steps back as 0.
    double dt = std::min(MAX_STEP_SECONDS, std::max(0.0, (now - p.last) / 1000));
    p.last = now;

    if ((p.settings.paused || p.settings.hidden) && !isHolding(p)) {
        if (!p.pausedSince) p.pausedSince = now;
        updateClickThrough(p);
        return true;
    }
    if (p.pausedSince) {
        // Deadlines move by the pause before they are checked: paused at 10000 and resumed at
        // 15000, an end at 12000 becomes 17000.
        double paused = now - *p.pausedSince;
        p.stateEndsAt += paused;
        if (std::isfinite(p.stepEndsAt)) p.stepEndsAt += paused;
        p.pausedSince.reset();
    }
    if (endsByTime(p) && now >= p.stateEndsAt) endBehavior(p, now);
    stepAnimation(p, dt);
    socialTick(p, now);
    chatterTick(p, now);
    reportSelf(p, now);
    stepSequence(p, now);
    motionStep(p, now, dt);
    updateWindowPosition(p);
    updateClickThrough(p);
    return true;
}

}  // namespace trundle
