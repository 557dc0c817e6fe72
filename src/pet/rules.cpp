/*
 * Turns settings and the character's definition into the numbers and choices that drive behaviour.
 * Weights decide how readily a behaviour is picked, durations how long it lasts, and the activity
 * level scales both: movers by weight, still behaviours by time. Lookups return pointers into the
 * loaded character, which are valid only as long as that character is.
 */
#include "pet/rules.h"

#include <algorithm>

namespace trundle {

// Any value other than "calm" or "playful" counts as normal.
Activity activity(const Pet& p) {
    const std::string& a = p.settings.activity;
    if (a == "calm") return ACTIVITY_CALM;
    if (a == "playful") return ACTIVITY_PLAYFUL;
    return ACTIVITY_NORMAL;
}

bool isBuiltInState(std::string_view name) {
    return name == "grab" || name == "fall" || name == "land" || name == "chase";
}

double weightOf(const Behavior& b) {
    // Written so that NaN becomes 0 as well as negative weights.
    return b.weight > 0 ? b.weight : 0;
}

bool abilityOff(const Pet& p, const std::string& name, const Behavior& b) {
    const Abilities& a = p.settings.abilities;
    return (!a.climb && name == "climb") || (!a.split && b.spawnCopy) ||
           (!a.follow && name == "follow");
}

// When a behaviour has steps they alone decide, and its own speed is ignored; one step with a
// speed above 0 is enough. isMoving adds climb, which is excluded here, while follow is a mover in
// neither.
bool isMover(const std::string& name, const Behavior& b) {
    if (name == "follow" || name == "climb") return false;
    if (!b.steps.empty()) {
        return std::any_of(b.steps.begin(), b.steps.end(),
                           [](const Step& s) { return s.speed > 0; });
    }
    return b.speed.value_or(0) > 0;
}

bool isMoving(const std::string& name, const Behavior& b) {
    return isMover(name, b) || name == "climb";
}

// Zero excludes a behaviour. A mover of weight 3 counts 6 when playful and 1.5 when calm; a still
// one stays at 3.
double pickWeight(const Pet& p, const std::string& name, const Behavior& b) {
    if (abilityOff(p, name, b) || isBuiltInState(name)) return 0;
    if (isMoving(name, b)) return weightOf(b) * activity(p).move;
    return weightOf(b);
}

// The first matching rule wins: open-ended, steps, one-shot, then a random length. Steps that add
// up to 0 get 3000 ms, so the state does not end at once. A one-shot of 12 frames at 10 fps lasts
// 1200 ms, while 4 frames would give 400 and are raised to 800. A still behaviour drawn at 2000 ms
// lasts 3600 when calm.
double behaviorDurationMs(Pet& p, const std::string& name, const Behavior& b) {
    if (b.untilChanged) return NEVER;
    if (!b.steps.empty()) {
        double sum = 0;
        for (const Step& s : b.steps) sum += s.totalMs;
        return sum == 0 ? 3000 : sum;
    }
    if (b.once) {
        const Animation* a = animFor(p, b.animation);
        double frames = a ? static_cast<double>(a->frames.size()) : 0;
        double fps = a && a->fps > 0 ? a->fps : 1;
        return std::max(800.0, frames / fps * 1000);
    }
    double ms = uniform(p, b.minMs, b.maxMs);
    return isMoving(name, b) ? ms : ms * activity(p).still;
}

const Animation* animFor(const Pet& p, std::string_view key) {
    if (!p.character) return nullptr;
    for (const Animation& a : p.character->animations)
        if (a.key == key && !a.frames.empty()) return &a;
    for (const Animation& a : p.character->animations)
        if (a.key == "idle" && !a.frames.empty()) return &a;
    return nullptr;
}

// Unlike animFor, this does not fall back to idle, so it tells whether the character really has
// the animation.
bool hasAnimation(const Pet& p, std::string_view key) {
    if (!p.character) return false;
    for (const Animation& a : p.character->animations)
        if (a.key == key && !a.frames.empty()) return true;
    return false;
}

const Behavior* behaviorNamed(const Pet& p, std::string_view name) {
    if (!p.character) return nullptr;
    for (const Behavior& b : p.character->behaviors)
        if (b.name == name) return &b;
    return nullptr;
}

double sizeFactor(const Pet& p) {
    return p.settings.size * p.settings.sizeFactorOf(p.selectedId);
}

double speedFactor(const Pet& p) {
    return p.settings.speed * p.settings.speedFactorOf(p.selectedId);
}

double shownSize(const Pet& p) {
    return p.character ? p.character->size * sizeFactor(p) : 0;
}

// Only a missing behaviour or speed gives 60; an explicit 0 is kept.
double ownSpeed(const Behavior* b) {
    return b && b->speed ? *b->speed : 60;
}

// Uses one random draw: 0.25 between 15000 and 40000 gives 21250.
double uniform(Pet& p, double a, double b) {
    return a + p.io.random->next() * (b - a);
}

double now(const Pet& p) {
    return p.io.clock->now();
}

}  // namespace trundle
