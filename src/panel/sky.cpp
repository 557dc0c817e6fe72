/*
 * Turns random draws into plain values: star layouts, glides, shooting stars and the delays
 * between them. skyEntry finds the table row for a theme, layOutSky expands that row into a Sky,
 * and nextLeg then works from a star's current position. Apart from the constant table nothing is
 * kept between calls, so the same sequence from Random gives the same sky, and reordering the
 * draws changes it.
 */
#include "panel/sky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trundle::panel {

namespace {

double uniform(Random& r, double a, double b) {
    return a + r.next() * (b - a);
}

const std::vector<SkyEntry>& skies() {
    static const std::vector<SkyEntry> table = {
        {"forest", 46, 4, {theme::hex(0xFFF3B8)}, false, false},
        {"galaxy", 90, 6,
         {theme::hex(0xFFFFFF), theme::hex(0xCFE0FF), theme::hex(0xFFC9F0), theme::hex(0xD9B8FF),
          theme::hex(0xFFF3D0)},
         true, true},
    };
    return table;
}

}  // namespace

const std::array<GalaxySpec, 3> GALAXIES = {{
    {0.80, 0.14, 620, -28, 170000, 0, 0.6},
    {0.08, 0.86, 520, 22, 220000, 40, 0.5},
    {0.46, 0.50, 340, -8, 140000, -50, 0.32},
}};

const SkyEntry* skyEntry(const std::string& theme) {
    for (const auto& e : skies())
        if (theme == e.theme) return &e;
    return nullptr;
}

Sky layOutSky(const SkyEntry& entry, Random& random, SizeD window, bool reducedMotion) {
    Sky sky;
    sky.theme = entry.theme;
    sky.galaxies = entry.galaxies;
    sky.reducedMotion = reducedMotion;
    for (int i = 0; i < entry.stars; ++i) {
        Star s;
        // Star 0 sparkles and then each sparkleEvery-th one: 46 stars with 4 give indices 0, 4 up
        // to 44, so 12 sparkles. The divisor must not be zero.
        s.sparkle = i % entry.sparkleEvery == 0;
        s.size = s.sparkle ? uniform(random, 7, 12) : uniform(random, 2, 4.5);
        // With five colours a draw of 0.5 gives 2.5 and picks index 2. The min below keeps the
        // index in range, but the list must hold at least one colour, as size() - 1 wraps on an
        // empty one.
        auto pick = static_cast<std::size_t>(random.next() * entry.colors.size());
        s.color = entry.colors[std::min(pick, entry.colors.size() - 1)];
        s.twinkleMs = uniform(random, 3000, 9000);
        s.phase = random.next();
        s.x = random.next() * window.w;
        s.y = random.next() * window.h;
        sky.stars.push_back(s);
    }
    return sky;
}

Leg nextLeg(const Star& from, Random& random, SizeD window) {
    Leg leg;
    leg.toX = random.next() * window.w;
    leg.toY = random.next() * window.h;
    double distance = std::hypot(leg.toX - from.x, leg.toY - from.y);
    // A 100 px glide at 50 ms per pixel takes 5000 ms; a 10 px one would take at most 900 ms and
    // is stretched to MIN_LEG_MS.
    leg.durationMs = std::max(MIN_LEG_MS, distance * uniform(random, 40, 90));
    return leg;
}

double firstShootingStarDelay(Random& random) {
    return uniform(random, 1500, 4000);
}

double nextShootingStarDelay(Random& random) {
    return uniform(random, 3500, 9000);
}

ShootingStar drawShootingStar(Random& random, SizeD window) {
    ShootingStar s;
    s.x = uniform(random, 0.25, 1.0) * window.w;
    s.y = uniform(random, 0.0, 0.45) * window.h;
    s.angleDeg = uniform(random, 18, 38);
    s.distance = uniform(random, 320, 620);
    s.durationMs = uniform(random, 700, 1100);
    return s;
}

double starOpacity(const Star& star, double ms, bool reducedMotion) {
    if (reducedMotion || star.twinkleMs <= 0) return RESTING_STAR_OPACITY;
    // With a period of 6000 and phase 0.5, ms 1500 gives t = 0.75, a wave of 0.5 and an opacity of
    // 0.575.
    double t = std::fmod(ms / star.twinkleMs + star.phase, 1.0);
    // 0 -> 1 -> 0 over one period, eased.
    double wave = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t);
    return 0.2 + 0.75 * wave;
}

}  // namespace trundle::panel
