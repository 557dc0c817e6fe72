// The pet window's geometry around the sprite, the layout after a settings change, the
// periodic bounds refresh and the window moves that follow the pet.
#pragma once

#include "pet/pet.h"

namespace trundle {

inline constexpr int PAD_X = 90;    // logical room left and right of the sprite
inline constexpr int PAD_TOP = 78;  // logical room above the sprite
inline constexpr double BOUNDS_REFRESH_MS = 3000;

// PAD_X and PAD_TOP in physical pixels, halves rounded up.
int padPx(int logical, double dpr);
// Physical sprite side for a logical side: the ceiling of logical × dpr.
int sidePx(double logical, double dpr);
PointI windowSize(const Pet& p, int side);
PointI windowPos(const Pet& p, int px, int py);

void layoutCharacter(Pet& p);
void refreshBounds(Pet& p);
void updateWindowPosition(Pet& p);

}  // namespace trundle
