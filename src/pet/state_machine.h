// Entering states, the weighted pick, requested behaviours and the return to normal life.
#pragma once

#include "pet/pet.h"

#include <string>

namespace trundle {

void setState(Pet& p, const std::string& name);
void pickNextState(Pet& p, double now);
void forceBehavior(Pet& p, const std::string& name);
void afterLanding(Pet& p);
void resumeAfterInterruption(Pet& p);
void finishSpawn(Pet& p, double now);

// Grab, fall and land: the states in which a pause does not freeze the pet.
bool isHolding(const Pet& p);

}  // namespace trundle
