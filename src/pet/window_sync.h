// The pet window's state that follows the pet and the Settings: click-through, layer,
// hiding and the reaction to a settings broadcast.
#pragma once

#include "pet/pet.h"

namespace trundle {

inline constexpr double FAR_POLL_MS = 100;

void updateClickThrough(Pet& p);
void applyLayer(Pet& p);
// Handler of `trundle:settings`.
void applySettings(Pet& p, const Json& payload);

}  // namespace trundle
