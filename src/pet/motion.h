// The per-frame motion of each state: walking, chasing, following, falling and landing.
#pragma once

#include "pet/pet.h"

#include <string>

namespace trundle {

void leavePlatform(Pet& p);
void platformEdge(Pet& p);
void hitEdge(Pet& p, const std::string& side);
// Starts a hop onto a window top above the pet; false when there is none to reach.
bool tryHop(Pet& p);

// The floor level, then the motion of the current state (tick step 9).
void motionStep(Pet& p, double now, double dt);

double chaseSpeed(const Pet& p);

}  // namespace trundle
