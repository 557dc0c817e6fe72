// Walking to a screen edge, up the wall, along the ceiling and the drop back to the floor.
#pragma once

#include "pet/pet.h"

#include <optional>
#include <string>
#include <string_view>

namespace trundle {

void startClimb(Pet& p, const std::optional<std::string>& side);
void enterWall(Pet& p, const std::string& side);
void enterCeiling(Pet& p, double now);
void dropFromSurface(Pet& p);

// Union of the opaque boxes of an animation's frames, cached per key.
std::optional<BBox> animBBox(Pet& p, std::string_view key);
double wallWindowX(Pet& p, const std::string& side);
double ceilingWindowY(Pet& p);

// The motion of the `climb` state for one frame.
void climbStep(Pet& p, double now, double dt, double floorLevel);

}  // namespace trundle
