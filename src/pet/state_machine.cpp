/*
 * Moves the pet from state to state. setState is the common entry: it resets the animation and
 * step counters and draws, but leaves stateEndsAt alone, so the callers here set that deadline
 * first. pickNextState rolls for a hop or a weighted behaviour. forceBehavior starts a requested
 * one, going through queuedBehavior and afterLanding when the pet is off the floor.
 */
#include "pet/state_machine.h"

#include "pet/climbing.h"
#include "pet/drawing.h"
#include "pet/motion.h"
#include "pet/rules.h"
#include "model/events.h"

#include <exception>

namespace trundle {

void setState(Pet& p, const std::string& name) {
    p.state = name;
    p.behavior = isBuiltInState(name) ? nullptr : behaviorNamed(p, name);
    p.followStill = false;
    p.frameIndex = 0;
    p.frameTimer = 0;
    p.stepIndex = 0;
    if (p.behavior && !p.behavior->steps.empty()) {
        p.stepEndsAt = now(p) + p.behavior->steps.front().ms;
    } else {
        p.stepEndsAt = NEVER;
    }
    if (name == "climb") {
        // The side is good for one climb: it is cleared before the climb starts, so a later climb
        // does not inherit it.
        auto side = p.nextClimbSide;
        p.nextClimbSide.reset();
        startClimb(p, side);
    }
    draw(p);
}

void pickNextState(Pet& p, double now) {
    if (!p.character) return;
    if (p.surface == "floor" && p.io.random->next() < activity(p).hop && tryHop(p)) return;
    const auto& behaviors = p.character->behaviors;
    double sum = 0;
    for (const Behavior& b : behaviors) sum += std::max(0.0, pickWeight(p, b.name, b));
    // With weights 3 and 1 and a draw of 0.8 the roll is 3.2; the first leaves 0.2, the second
    // -0.8, so the second is picked.
    double roll = p.io.random->next() * sum;
    for (const Behavior& b : behaviors) {
        double w = pickWeight(p, b.name, b);
        if (w <= 0) continue;
        roll -= w;
        if (roll > 0) continue;
        if (isMover(b.name, b) && p.io.random->next() < 0.5) p.dir = -p.dir;
        p.stateEndsAt = now + behaviorDurationMs(p, b.name, b);
        setState(p, b.name);
        return;
    }
    // Reached when no behaviour has a positive weight: idle for three seconds, then roll again.
    p.stateEndsAt = now + 3000;
    setState(p, "idle");
}

void forceBehavior(Pet& p, const std::string& name) {
    const Behavior* b = behaviorNamed(p, name);
    if (!b || isBuiltInState(name) || abilityOff(p, name, *b)) return;
    if (p.state == "grab" || p.state == "fall") return;
    // Off the floor the request is only stored; afterLanding repeats it once the pet is down.
    if (p.surface != "floor") {
        p.queuedBehavior = name;
        dropFromSurface(p);
        return;
    }
    if (isMover(name, *b) && p.io.random->next() < 0.5) p.dir = -p.dir;
    p.following = name == "follow";
    p.stateEndsAt = now(p) + behaviorDurationMs(p, name, *b);
    setState(p, name);
}

void afterLanding(Pet& p) {
    if (p.queuedBehavior) {
        std::string name = *p.queuedBehavior;
        p.queuedBehavior.reset();
        // Idle with a past deadline comes first, so if forceBehavior now refuses the name, the
        // next processed tick picks something else.
        p.stateEndsAt = 0;
        setState(p, "idle");
        forceBehavior(p, name);
        return;
    }
    resumeAfterInterruption(p);
}

void resumeAfterInterruption(Pet& p) {
    if (p.following && behaviorNamed(p, "follow")) {
        p.stateEndsAt = NEVER;
        setState(p, "follow");
    } else {
        p.stateEndsAt = 0;
        setState(p, "idle");
    }
}

void finishSpawn(Pet& p, double now) {
    int side = p.io.random->next() < 0.5 ? -1 : 1;
    Json payload = Json::object();
    payload["id"] = p.selectedId;
    payload["x"] = static_cast<std::int64_t>(roundHalfUp(p.x));
    payload["dir"] = side;
    try {
        p.io.emit(events::ADD, std::move(payload));
    } catch (const std::exception& e) {
        p.io.log("Dividirse:", e.what());
    }
    // The copy is announced with one direction and this pet takes the opposite, so the two part.
    p.dir = -side;
    if (behaviorNamed(p, "walk")) {
        p.stateEndsAt = now + 1500;
        setState(p, "walk");
    } else {
        pickNextState(p, now);
    }
}

bool isHolding(const Pet& p) {
    return p.state == "grab" || p.state == "fall" || p.state == "land";
}

}  // namespace trundle
