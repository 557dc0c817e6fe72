// The per-frame step of one pet.
#pragma once

#include "pet/pet.h"

namespace trundle {

inline constexpr double SAVER_FRAME_MS = 48;
// A frame that comes this much early still counts: timers jitter, and a strict 48 would drop
// every frame that comes a little early after a late one (96 ms instead of 48).
inline constexpr double SAVER_SLACK_MS = 4;
inline constexpr double MAX_STEP_SECONDS = 0.1;

// Whether a frame at `now` is processed: always, or with `saver` on once SAVER_FRAME_MS
// (less the slack) have passed since the last processed one. The only place of that rule.
bool frameDue(const Pet& p, double now);

// Returns whether the frame was processed.
bool tick(Pet& p, double now);

}  // namespace trundle
