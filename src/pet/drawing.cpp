/*
 * Decides which frame the pet shows and how it is turned, then maps the cursor back through the
 * same transform for hit testing. draw stores the outcome in shownKey, currentFrame, currentAngle
 * and flipped; drawCommand and isOverCharacter only read those fields. A change to state,
 * direction or surface therefore shows up only after another draw.
 */
#include "pet/drawing.h"

#include "pet/geometry.h"
#include "pet/rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trundle {

namespace {

bool onWall(const Pet& p) {
    return p.surface == "left" || p.surface == "right";
}

}  // namespace

// The first match wins: a valid scripted step, then the chase, follow and climb rules, then the
// upward look, then the behaviour's own animation, and last the state name itself. Chase and climb
// fall back to another key when the pet lacks the special art.
std::string_view animKey(const Pet& p) {
    const Behavior* b = p.behavior;
    if (b && p.stepIndex >= 0 && p.stepIndex < static_cast<int>(b->steps.size())) {
        return b->steps[p.stepIndex].animation;
    }
    if (p.state == "chase") return hasAnimation(p, "walk") ? "walk" : "idle";
    if (p.state == "follow" && p.followStill) return "idle";
    if (p.state == "climb") {
        if (onWall(p)) return hasAnimation(p, "wall") ? "wall" : "climb";
        if (p.surface == "ceiling") return hasAnimation(p, "ceiling") ? "ceiling" : "climb";
        return "climb";
    }
    if (b && b->faceMouse && b->lookUp && cursorIsAbove(p)) return *b->lookUp;
    if (b) return b->animation;
    return p.state;
}

bool cursorIsAbove(const Pet& p) {
    // groundY is the sprite's top when standing, so its size is added to reach the bottom of the
    // area. With minY 0, groundY 1000 and size 80, a cursor above 540 counts as above.
    return p.lastCursor && p.bounds &&
           p.lastCursor->y < (p.bounds->minY + p.bounds->groundY + p.sizePx) / 2.0;
}

bool wallArtFlipped(const Pet& p, const std::string& side) {
    // Anything but "left" counts as art facing right, as in draw.
    bool facesRight = !p.character || p.character->facing != "left";
    // The art must face the wall: right-facing art is mirrored on the left wall only, left-facing
    // art on the right wall only.
    return (side == "right") != facesRight;
}

void draw(Pet& p) {
    if (!p.character) return;
    p.shownKey = animKey(p);
    const Animation* a = animFor(p, p.shownKey);
    // The modulo lets a frame index left from a longer animation stay valid in a shorter one; an
    // animation must have at least one frame.
    p.currentFrame =
        a ? a->frames[static_cast<std::size_t>(p.frameIndex) % a->frames.size()] : nullptr;
    int faceSign = p.character->facing == "left" ? -1 : 1;
    bool wall = onWall(p);
    // Dedicated wall or ceiling art is already drawn in its pose, so it is only mirrored. Other
    // art is rotated onto the surface below.
    bool upright = p.state == "climb" && ((wall && hasAnimation(p, "wall")) ||
                                          (p.surface == "ceiling" && hasAnimation(p, "ceiling")));
    if (upright) {
        p.currentAngle = 0;
        p.flipped = wall ? wallArtFlipped(p, p.surface) : p.dir * faceSign < 0;
    } else {
        int frontSign = 1;
        if (p.surface == "left")
            p.currentAngle = 90;
        else if (p.surface == "right")
            p.currentAngle = -90, frontSign = -1;
        else if (p.surface == "ceiling")
            p.currentAngle = 180, frontSign = -1;
        else
            p.currentAngle = 0;
        // On a wall the direction of walking is ignored so that the pet always faces up.
        // Right-facing art on the left wall gives -1 × 1 × 1, is mirrored to face left, and the
        // turn of 90 clockwise then points it upwards.
        int moveSign = wall ? -1 : p.dir;
        p.flipped = moveSign * frontSign * faceSign < 0;
    }
}

DrawCommand drawCommand(const Pet& p) {
    DrawCommand c;
    c.frame = p.currentFrame;
    c.dest = RectI{p.padX, p.padTop, p.sizePx, p.sizePx};
    c.mirror = p.flipped;
    c.angle = p.currentAngle;
    c.opacity = p.settings.opacity;
    c.bubbleAnchorX = PAD_X + shownSize(p) / 2;
    return c;
}

bool isOverCharacter(const Pet& p, PointD cursor) {
    if (!p.currentFrame || !p.character) return false;
    const Frame& f = *p.currentFrame;
    double size = shownSize(p);
    double lx = (cursor.x - p.x) / p.dpr, ly = (cursor.y - p.y) / p.dpr;
    // The negated comparisons also reject NaN, which would pass a plain >= test.
    if (lx < 0 || ly < 0 || !(lx < size) || !(ly < size) || f.w <= 0 || f.h <= 0) return false;
    double c = size / 2, theta = p.currentAngle * std::numbers::pi / 180;
    double px = lx - c, py = ly - c;
    // Undoes the painting in reverse order: rotate back about the centre, then mirror. With size
    // 100 and angle 90, a cursor at (50, 10) becomes (-40, 0) from the centre, so it tests the
    // art's left side at (10, 50).
    double sx = px * std::cos(theta) + py * std::sin(theta);
    double sy = -px * std::sin(theta) + py * std::cos(theta);
    if (p.flipped) sx = -sx;
    double u = std::clamp(sx + c, 0.0, size - 1), v = std::clamp(sy + c, 0.0, size - 1);
    int col = std::clamp(static_cast<int>(std::floor(u * f.w / size)), 0, f.w - 1);
    int row = std::clamp(static_cast<int>(std::floor(v * f.h / size)), 0, f.h - 1);
    std::size_t at = static_cast<std::size_t>(row) * f.w + col;
    return at < f.alpha.size() && f.alpha[at] > OPAQUE_ALPHA;
}

}  // namespace trundle
