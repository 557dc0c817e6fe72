// Behaviour weights, durations, activity levels and abilities: pure reads of the record.
#pragma once

#include "pet/pet.h"

#include <string_view>

namespace trundle {

struct Activity {
    double move;   // weight factor for moving behaviours
    double still;  // duration factor for still behaviours
    double hop;    // chance of trying a hop at each pick
};

inline constexpr Activity ACTIVITY_CALM{0.5, 1.8, 0.05};
inline constexpr Activity ACTIVITY_NORMAL{1, 1, 0.15};
inline constexpr Activity ACTIVITY_PLAYFUL{2, 0.6, 0.3};

Activity activity(const Pet& p);

// The built-in states; a behaviour carrying one of these names is never run.
bool isBuiltInState(std::string_view name);

double weightOf(const Behavior& b);
bool abilityOff(const Pet& p, const std::string& name, const Behavior& b);
bool isMover(const std::string& name, const Behavior& b);
bool isMoving(const std::string& name, const Behavior& b);
double pickWeight(const Pet& p, const std::string& name, const Behavior& b);
// Draws a random number only for the plain min/max rule.
double behaviorDurationMs(Pet& p, const std::string& name, const Behavior& b);

// The animation of `key`, or `idle` when the character lacks it (null only without idle).
const Animation* animFor(const Pet& p, std::string_view key);
bool hasAnimation(const Pet& p, std::string_view key);
const Behavior* behaviorNamed(const Pet& p, std::string_view name);

double sizeFactor(const Pet& p);
double speedFactor(const Pet& p);
// The sprite side in logical pixels (character size times the size factor).
double shownSize(const Pet& p);
// Speed of `follow` and `climb`, which the format does not require: 60 when missing.
double ownSpeed(const Behavior* b);

double uniform(Pet& p, double a, double b);
double now(const Pet& p);

}  // namespace trundle
