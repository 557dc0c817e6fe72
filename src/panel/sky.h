// The sky over the forest and galaxy themes as data: the sky and galaxy tables, and the
// random draws that lay out stars, their wandering legs and shooting stars. The sky widget
// only animates what is decided here.
#pragma once

#include "core/loop.h"
#include "theme/theme.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace trundle::panel {

struct SizeD {
    double w = 0;
    double h = 0;
};

struct SkyEntry {
    const char* theme;
    int stars;
    int sparkleEvery;
    std::vector<theme::Rgba> colors;
    bool galaxies;
    bool shootingStars;
};
// The themes with a sky; none for the others.
const SkyEntry* skyEntry(const std::string& theme);

struct GalaxySpec {
    double cx, cy;     // centre as fractions of the window
    double diameter;   // px
    double tiltDeg;
    double turnMs;     // one full turn
    double hueShiftDeg;
    double opacity;
};
extern const std::array<GalaxySpec, 3> GALAXIES;

struct Star {
    bool sparkle = false;
    double size = 0;  // px: sparkles 7 to 12, dots 2 to 4.5
    theme::Rgba color;
    double twinkleMs = 0;  // one period of 0.2 -> 0.95 -> 0.2 opacity
    double phase = 0;      // 0 to 1 of the period
    double x = 0, y = 0;   // px
};

// One glide of a wandering star.
struct Leg {
    double toX = 0, toY = 0;
    double durationMs = 0;
};

struct Sky {
    std::string theme;
    std::vector<Star> stars;
    bool galaxies = false;
    bool reducedMotion = false;  // stars rest at 0.7 and stay, galaxies do not spin
};

struct ShootingStar {
    double x = 0, y = 0;  // start, px
    double angleDeg = 0;  // below the horizontal, travelling left
    double distance = 0;  // px
    double durationMs = 0;
};

inline constexpr double RESTING_STAR_OPACITY = 0.7;
inline constexpr double MIN_LEG_MS = 2000;

// Stars in index order; each star draws kind-size, colour, twinkle period, phase, x, y.
Sky layOutSky(const SkyEntry& entry, Random& random, SizeD window, bool reducedMotion);
// The next glide of a star from where it is: target x, y, then ms per pixel.
Leg nextLeg(const Star& from, Random& random, SizeD window);
// Delay before the first shooting star, and between the next ones.
double firstShootingStarDelay(Random& random);
double nextShootingStarDelay(Random& random);
ShootingStar drawShootingStar(Random& random, SizeD window);

// Twinkle opacity at `ms` for a star (0.2 to 0.95 and back, smooth); 0.7 at rest.
double starOpacity(const Star& star, double ms, bool reducedMotion);

}  // namespace trundle::panel
