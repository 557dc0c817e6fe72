/*
 * Colours a mask from a four-colour ramp by probing its neighbouring pixels, and stamps
 * hand-placed detail pixels at rounded offsets from an origin.
 */
#include "paint.h"

#include <cmath>

namespace artgen {

void paint(Image& img, const Mask& m, const Ramp& ramp, PaintStyle style) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (!m.at(x, y)) continue;
            if (style.outline && m.edge(x, y)) {
                img.set(x, y, ramp.line);
                continue;
            }
            Rgba c = ramp.base;
            if (style.shade) {
                // Moves the probes one pixel further when an outline is drawn, so shadow stays two
                // rows deep inside the contour.
                const int o = style.outline ? 1 : 0;
                if (!m.at(x, y + 2 + o) || !m.at(x - 2 - o, y + 2 + o))
                    c = ramp.shadow;
                else if (!m.at(x, y - 1 - o) && !m.at(x + 1, y - 1 - o))
                    c = ramp.light;
            }
            img.set(x, y, c);
        }
}

void pixels(Image& img, int ox, int oy, std::initializer_list<Pt> pts, Rgba c) {
    for (const Pt& p : pts)
        img.set(ox + static_cast<int>(std::lround(p.x)), oy + static_cast<int>(std::lround(p.y)),
                c);
}

}  // namespace artgen
