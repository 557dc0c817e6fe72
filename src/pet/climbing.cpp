/*
 * Moves a pet through a climb as a chain of phases held in climbPhase: "approach" along the floor,
 * "up" a wall, "ceiling", then a fall. startClimb picks the entry point, climbStep advances the
 * current phase each frame and calls enterWall, enterCeiling or dropFromSurface at the
 * transitions. Those functions keep surface, climbPhase and wallSide in step, which drawing relies
 * on to choose art and rotation. The window position on a wall or ceiling is shifted by the art's
 * transparent margin so that the visible pixels touch the edge.
 */
#include "pet/climbing.h"

#include "pet/drawing.h"
#include "pet/motion.h"
#include "pet/platforms.h"
#include "pet/rules.h"
#include "pet/state_machine.h"

#include <algorithm>

namespace trundle {

namespace {

// Null when the pet has no animation under this key, which sends the position helpers below to the
// plain bounds.
const Animation* ownAnimation(const Pet& p, std::string_view key) {
    return hasAnimation(p, key) ? animFor(p, key) : nullptr;
}

double climbSpeed(const Pet& p) {
    return ownSpeed(behaviorNamed(p, "climb")) * speedFactor(p) * p.dpr;
}

// std::clamp needs its upper limit to be no less than the lower one, so a range with maxX below
// minX collapses to minX.
void clampX(Pet& p) {
    p.x = std::clamp(p.x, p.bounds->minX, std::max(p.bounds->minX, p.bounds->maxX));
}

}  // namespace

// A given side starts directly on that wall; without one the pet first walks to the nearer wall.
// The state has no end time of its own, because ceilingEndsAt limits the climb instead.
void startClimb(Pet& p, const std::optional<std::string>& side) {
    p.stateEndsAt = NEVER;
    if (side) {
        enterWall(p, *side);
        return;
    }
    const Bounds& b = *p.bounds;
    double centre = p.x + p.sizePx / 2.0;
    // maxX is the largest left coordinate of the sprite, so its size is added to find the middle:
    // minX 0, maxX 1800 and size 120 put it at 960.
    p.wallSide = centre < (b.minX + b.maxX + p.sizePx) / 2.0 ? "left" : "right";
    p.climbPhase = "approach";
    p.surface = "floor";
    p.dir = p.wallSide == "left" ? -1 : 1;
}

void enterWall(Pet& p, const std::string& side) {
    p.standingId.reset();
    p.wallSide = side;
    p.surface = side;
    p.climbPhase = "up";
    p.x = wallWindowX(p, side);
    draw(p);
}

void enterCeiling(Pet& p, double now) {
    p.surface = "ceiling";
    p.climbPhase = "ceiling";
    p.y = ceilingWindowY(p);
    clampX(p);
    // Heads away from the wall just climbed, back across the screen.
    p.dir = p.wallSide == "left" ? 1 : -1;
    const Behavior* climb = behaviorNamed(p, "climb");
    double lo = climb ? climb->minMs : 2000, hi = climb ? climb->maxMs : 5000;
    p.ceilingEndsAt = now + uniform(p, lo, hi);
    draw(p);
}

void dropFromSurface(Pet& p) {
    p.surface = "floor";
    p.climbPhase.clear();
    // Wall positions may lie outside minX to maxX by the art's margin, so x is brought back before
    // the fall.
    clampX(p);
    // land measures the fall from this height.
    p.fallStartY = p.y;
    p.vy = 0;
    setState(p, "fall");
}

std::optional<BBox> animBBox(Pet& p, std::string_view key) {
    // An empty result is cached too, so an animation without any opaque box is not scanned again.
    if (auto it = p.bboxCache.find(key); it != p.bboxCache.end()) return it->second;
    std::optional<BBox> box;
    if (const Animation* a = ownAnimation(p, key)) {
        for (const FramePtr& f : a->frames) {
            if (!f || !f->bbox) continue;
            if (!box) {
                box = f->bbox;
                continue;
            }
            box->x0 = std::min(box->x0, f->bbox->x0);
            box->y0 = std::min(box->y0, f->bbox->y0);
            box->x1 = std::max(box->x1, f->bbox->x1);
            box->y1 = std::max(box->y1, f->bbox->y1);
        }
    }
    p.bboxCache.emplace(std::string(key), box);
    return box;
}

double wallWindowX(Pet& p, const std::string& side) {
    const Bounds& b = *p.bounds;
    const Animation* wall = ownAnimation(p, "wall");
    auto box = animBBox(p, "wall");
    if (!wall || !box || !wall->frames.front() || wall->frames.front()->w <= 0) {
        return side == "left" ? b.minX : b.maxX;
    }
    const Frame& f = *wall->frames.front();
    // Margins are measured in frame pixels and scaled to the window. With size 128, a 32 px frame
    // and an unflipped box from 4 to 28, the scale is 4: the left wall gives minX - 16, the right
    // one maxX + 128 - 112, or maxX + 16. Mirroring swaps the two margins.
    double scale = p.sizePx / static_cast<double>(f.w);
    bool flip = wallArtFlipped(p, side);
    double leftMargin = (flip ? f.w - box->x1 : box->x0) * scale;
    double rightMargin = (flip ? f.w - box->x0 : box->x1) * scale;
    return side == "left" ? b.minX - leftMargin : b.maxX + p.sizePx - rightMargin;
}

double ceilingWindowY(Pet& p) {
    const Animation* ceiling = ownAnimation(p, "ceiling");
    auto box = animBBox(p, "ceiling");
    if (!ceiling || !box || !ceiling->frames.front() || ceiling->frames.front()->h <= 0) {
        return p.bounds->minY;
    }
    // Raises the window by the empty rows above the art, so the paws rather than the frame border
    // meet the top.
    return p.bounds->minY - box->y0 * (p.sizePx / static_cast<double>(ceiling->frames.front()->h));
}

void climbStep(Pet& p, double now, double dt, double floorLevel) {
    double speed = climbSpeed(p);
    const Bounds& b = *p.bounds;
    if (p.climbPhase == "approach") {
        // A greeting may turn the pet; the approach keeps heading for its wall.
        int toWall = p.wallSide == "left" ? -1 : 1;
        if (p.dir != toWall) {
            p.dir = toWall;
            draw(p);
        }
        p.y = floorLevel;
        p.x += p.dir * speed * 1.4 * dt;
        auto [lo, hi] = limits(p);
        // On a platform the walk can run out before the wall does; the pet then falls off instead
        // of entering the wall in mid-air.
        if (p.standingId && (p.x < lo || p.x > hi)) {
            leavePlatform(p);
        } else if (p.wallSide == "left" && p.x <= b.minX) {
            enterWall(p, "left");
        } else if (p.wallSide == "right" && p.x >= b.maxX) {
            enterWall(p, "right");
        }
    } else if (p.climbPhase == "up") {
        p.y -= speed * dt;
        if (p.y <= b.minY) enterCeiling(p, now);
    } else if (p.climbPhase == "ceiling") {
        p.y = ceilingWindowY(p);
        p.x += p.dir * speed * dt;
        if (p.x <= b.minX) {
            p.x = b.minX;
            p.dir = 1;
            draw(p);
        } else if (p.x >= b.maxX) {
            p.x = b.maxX;
            p.dir = -1;
            draw(p);
        }
        // Checked after the move and the turn at the edges, since dropping changes the surface and
        // state that this branch works on.
        if (now >= p.ceilingEndsAt) dropFromSurface(p);
    }
}

}  // namespace trundle
