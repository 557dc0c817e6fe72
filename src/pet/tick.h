// The per-frame step of one pet.
#pragma once

#include "pet/pet.h"

namespace trundle {

inline constexpr double SAVER_FRAME_MS = 48;
inline constexpr double MAX_STEP_SECONDS = 0.1;

void tick(Pet& p, double now);

}  // namespace trundle
