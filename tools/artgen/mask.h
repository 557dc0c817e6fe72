// Boolean coverage masks built from simple shapes, sampled at pixel centres.
#pragma once

#include <cstddef>
#include <vector>

namespace artgen {

struct Pt {
    double x = 0, y = 0;
};

struct Mask {
    int w = 0, h = 0;
    std::vector<unsigned char> on;

    Mask(int width, int height) : w(width), h(height), on(static_cast<size_t>(w * h)) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<size_t>(y * w + x)];
    }
    void set(int x, int y, bool v = true) {
        if (x >= 0 && y >= 0 && x < w && y < h) on[static_cast<size_t>(y * w + x)] = v;
    }
    bool empty() const;

    // Shapes are added (union); angle in degrees, clockwise on screen.
    Mask& ellipse(Pt c, double rx, double ry, double angle = 0);
    Mask& capsule(Pt a, Pt b, double r);
    Mask& polygon(const std::vector<Pt>& pts);
    // A tapering stroke through points, radius going from r0 to r1.
    Mask& stroke(const std::vector<Pt>& pts, double r0, double r1);
    Mask& add(const Mask& o);
    Mask& cut(const Mask& o);
    Mask& keep(const Mask& o);
    // Pixels inside whose 4-neighbourhood leaves the mask: a thin 8-connected contour.
    bool edge(int x, int y) const;
};

}  // namespace artgen
