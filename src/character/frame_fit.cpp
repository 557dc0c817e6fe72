#include "character/frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace trundle {

namespace {

double roundHalfUp(double v) {
    double f = std::floor(v);
    return v - f >= 0.5 ? f + 1 : f;
}

// Each Frame once, however many animations or positions share it.
std::vector<Frame*> distinctFrames(Character& c) {
    std::vector<Frame*> out;
    std::unordered_set<const Frame*> seen;
    for (Animation& a : c.animations) {
        for (const FramePtr& f : a.frames) {
            if (f && seen.insert(f.get()).second) out.push_back(f.get());
        }
    }
    return out;
}

const Frame* firstIdleFrame(const Character& c) {
    const Animation* idle = c.animation("idle");
    if (!idle || idle->frames.empty()) return nullptr;
    return idle->frames.front().get();
}

void padToSquare(Frame& f, int side) {
    int dx = (side - f.w) / 2;  // floor: an odd spare column goes to the right
    int dy = side - f.h;        // bottom edge stays on the floor
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 0; y < f.h; ++y) {
        const std::uint8_t* from = f.rgba.data() + static_cast<std::size_t>(y) * f.w * 4;
        std::uint8_t* to = rgba.data() + (static_cast<std::size_t>(y + dy) * side + dx) * 4;
        std::memcpy(to, from, static_cast<std::size_t>(f.w) * 4);
    }
    f.rgba = std::move(rgba);
    f.w = side;
    f.h = side;
    computeAlpha(f);
    if (f.bbox) *f.bbox = BBox{f.bbox->x0 + dx, f.bbox->y0 + dy, f.bbox->x1 + dx, f.bbox->y1 + dy};
}

}  // namespace

void squareFrames(Character& c) {
    std::vector<Frame*> frames = distinctFrames(c);
    int side = 0;
    for (const Frame* f : frames) side = std::max({side, f->w, f->h});
    bool allSquare = std::all_of(frames.begin(), frames.end(),
                                 [side](const Frame* f) { return f->w == side && f->h == side; });
    if (allSquare) return;

    // The idle figure keeps its on-screen scale.
    if (const Frame* idle = firstIdleFrame(c); idle && idle->w > 0) {
        c.size = roundHalfUp(c.size * side / idle->w);
    }
    for (Frame* f : frames) {
        if (f->w != side || f->h != side) padToSquare(*f, side);
    }
}

void capVisibleSize(Character& c) {
    const Frame* f = firstIdleFrame(c);
    if (!f) return;
    // A size of zero or below would turn the ratios upside down; only the floor applies.
    if (!(c.size > 0) || f->h <= 0) {
        c.size = MIN_SPRITE_SIZE;
        return;
    }
    double drawnW = f->bbox ? f->bbox->x1 - f->bbox->x0 : f->w;
    double drawnH = f->bbox ? f->bbox->y1 - f->bbox->y0 : f->h;
    double k = c.size / f->h;  // logical pixels per image pixel
    double factor = std::min({MAX_GROW, TARGET_VISIBLE / (std::sqrt(drawnW * drawnH) * k),
                              MAX_VISIBLE_HEIGHT / (drawnH * k), MAX_VISIBLE_WIDTH / (drawnW * k)});
    c.size = std::max(MIN_SPRITE_SIZE, roundHalfUp(c.size * factor));
}

}  // namespace trundle
