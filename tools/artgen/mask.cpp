/*
 * Rasterises shapes into masks and combines masks with each other. The shape methods only switch
 * pixels on, so their order does not matter, while cut and keep act on what is there when they are
 * called. Each method that changes a mask returns it, for chaining. add, cut and keep pair pixels
 * by index, so both masks must have the same width and height.
 */
#include "mask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

namespace {

double segmentDistance(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length uses t = 0, the distance to a, so a capsule between equal points
    // becomes a disc.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

bool Mask::empty() const {
    return std::none_of(on.begin(), on.end(), [](auto v) { return v; });
}

Mask& Mask::ellipse(Pt c, double rx, double ry, double angle) {
    const double t = angle * std::numbers::pi / 180.0;
    const double cs = std::cos(t), sn = std::sin(t);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y;
            // The offset is turned back into the ellipse's own axes and divided by the radii,
            // which reduces the test to a unit circle.
            const double u = (dx * cs + dy * sn) / rx, v = (-dx * sn + dy * cs) / ry;
            if (u * u + v * v <= 1.0) set(x, y);
        }
    return *this;
}

Mask& Mask::capsule(Pt a, Pt b, double r) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (segmentDistance({x + 0.5, y + 0.5}, a, b) <= r) set(x, y);
    return *this;
}

Mask& Mask::polygon(const std::vector<Pt>& pts) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool in = false;
            // Even-odd rule: each edge crossed to the right of the centre flips the state. j
            // trails i and starts at the last point, which closes the outline. Comparing with > on
            // both ends counts a shared corner once and skips level edges, so the division never
            // meets zero.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Pt a = pts[i], b = pts[j];
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            if (in) set(x, y);
        }
    return *this;
}

Mask& Mask::stroke(const std::vector<Pt>& pts, double r0, double r1) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // The radius is constant within a segment: four points give three segments with t = 0, 0.5
        // and 1. Two points use r0 alone.
        const double t = pts.size() > 2 ? static_cast<double>(i) / (pts.size() - 2) : 0;
        capsule(pts[i], pts[i + 1], r0 + (r1 - r0) * t);
    }
    return *this;
}

Mask& Mask::add(const Mask& o) {
    for (size_t i = 0; i < on.size(); ++i) on[i] = on[i] || o.on[i];
    return *this;
}

Mask& Mask::cut(const Mask& o) {
    for (size_t i = 0; i < on.size(); ++i) on[i] = on[i] && !o.on[i];
    return *this;
}

Mask& Mask::keep(const Mask& o) {
    for (size_t i = 0; i < on.size(); ++i) on[i] = on[i] && o.on[i];
    return *this;
}

// at is false outside the mask, so a set pixel on the border counts as edge.
bool Mask::edge(int x, int y) const {
    return at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1));
}

}  // namespace artgen
