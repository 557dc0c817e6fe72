// What the pet shows: the animation key of the state, mirroring and rotation by surface, the
// paint description handed to the shell, and the per-pixel hit test.
#pragma once

#include "pet/pet.h"

#include <string>
#include <string_view>

namespace trundle {

// Everything the shell needs to paint the sprite, in the window's physical pixels. The
// picture is mirrored left-to-right first, then rotated clockwise by `angle` degrees, both
// about the centre of `dest`, and scaled with nearest-neighbour sampling.
struct DrawCommand {
    FramePtr frame;
    RectI dest;
    bool mirror = false;
    double angle = 0;
    double opacity = 1;
    double bubbleAnchorX = 0;  // logical x of the bubble's centre in the window
};

std::string_view animKey(const Pet& p);
bool cursorIsAbove(const Pet& p);
bool wallArtFlipped(const Pet& p, const std::string& side);
void draw(Pet& p);
DrawCommand drawCommand(const Pet& p);
bool isOverCharacter(const Pet& p, PointD cursor);

}  // namespace trundle
