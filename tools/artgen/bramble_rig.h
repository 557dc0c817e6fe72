// Bramble, a round moss-green cat with a sprout on its head: the pose model and its drawing.
#pragma once

#include "image.h"
#include "mask.h"
#include "paint.h"

#include <vector>

namespace artgen::bramble {

// What tells one creature of this build from another: colours, tail, snout, sprout.
struct Species {
    Ramp fur, furFar, belly, earIn, tipRamp;
    double earScale = 1, tailR0 = 3.2, tailR1 = 2.4,
           tipFrom = 1;  // tip colour from this stroke fraction
    bool sprout = true, snout = false;
};

const Species& brambleSpecies();
const Species& emberSpecies();

enum class Eyes { Open, Blink, Happy, Closed, Wide, Up, Squeeze };
enum class Mouth { Cat, Open, Flat, None };

struct Leg {
    Pt hip, foot;
    bool nearSide = true;
    double r = 3.6;
    bool overBody = false;  // drawn in front of the body instead of tucked behind it
};

struct Ear {
    double angle;  // position on the body outline, degrees (0 = front, -90 = top)
    double length = 9, lean = 0;
};

struct Pose {
    const Species* species = &brambleSpecies();
    Pt body{31, 46};
    double rx = 17, ry = 15, tilt = 0;
    Pt face{36, 42};  // between the eyes
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Cat;
    Ear farEar{-116}, nearEar{-62};
    std::vector<Leg> legs;
    std::vector<Pt> tail;
    double sproutLean = 0;     // degrees from upright
    double sproutAngle = -88;  // where it grows on the body outline
    bool sprout = true;
    bool belly = true;
    std::vector<Pt> zs;  // little sleep letters
};

// A point on the body outline, angle in degrees, scale 1 = on the outline.
Pt onBody(const Pose& p, double angle, double scale = 1);
// Four standing legs for a body, phase in turns for the walk (0..1), stride in pixels.
std::vector<Leg> walkingLegs(const Pose& p, double phase, double stride, double lift);
Image draw(const Pose& p);

}  // namespace artgen::bramble
