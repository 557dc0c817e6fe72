// Painting masks as shaded, outlined parts: the one look every frame shares.
#pragma once

#include "image.h"
#include "mask.h"

namespace artgen {

struct Ramp {
    Rgba line, shadow, base, light;
};

struct PaintStyle {
    bool outline = true;
    bool shade = true;
};

// Paints mask onto img back to front: contour pixels in the line colour, the rest shaded
// with light from above (a rim of light on top, shadow along the bottom).
void paint(Image& img, const Mask& m, const Ramp& ramp, PaintStyle style = {});
// Small hand-placed detail pixels (eyes, mouths), relative to an origin.
void pixels(Image& img, int ox, int oy, std::initializer_list<Pt> pts, Rgba c);

}  // namespace artgen
