/*
 * Turns a Pose into one square image by painting layers from back to front, so whatever is drawn
 * later hides what lies beneath. Most parts are built as a Mask and painted with a colour ramp
 * from the pose's Species, while eyes, mouth and sleep letters are set pixel by pixel. Ears,
 * sprout and belly are anchored through onBody and follow the body's size and tilt; the face has
 * its own position and must be moved separately. walkingLegs computes legs for a pose before it
 * goes to draw.
 */
#include "bramble_rig.h"

#include "character_art.h"
#include "paint.h"

#include <cmath>
#include <numbers>

namespace artgen::bramble {

namespace {

constexpr Rgba LINE = rgb(0x223024);
const Ramp FUR{LINE, rgb(0x5b8a47), rgb(0x82b35c), rgb(0xa9d37e)};
// One step darker than FUR, whose middle tone is the lightest here, so far limbs stand back from
// near ones.
const Ramp FUR_FAR{LINE, rgb(0x4a7239), rgb(0x6a9a4c), rgb(0x82b35c)};
const Ramp BELLY{LINE, rgb(0xa9cc84), rgb(0xcbe6a4), rgb(0xe2f3c4)};
const Ramp EAR_IN{LINE, rgb(0xd98592), rgb(0xeea3ad), rgb(0xf6c1c6)};
const Ramp LEAF{LINE, rgb(0x5e9c3c), rgb(0x8fcc55), rgb(0xbfe98a)};
constexpr Rgba EYE = rgb(0x1b1d26);
constexpr Rgba SHINE = rgb(0xffffff);
constexpr Rgba BLUSH = rgb(0xf09a9a);
constexpr Rgba STEM = rgb(0x3f6b2c);

// Tests the untouched input while clearing the copy; clearing in place would create new edges and
// eat further inwards. Callers clip markings with it so that they leave the outline visible.
Mask interior(const Mask& m) {
    Mask out = m;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.edge(x, y)) out.set(x, y, false);
    return out;
}

double rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}

// With y pointing down, positive angles turn clockwise on screen: {1, 0} turned by 90 gives {0,
// 1}, which is downwards.
Pt rotate(Pt v, double deg) {
    const double c = std::cos(rad(deg)), s = std::sin(rad(deg));
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The base corners sit 17 degrees either side of the ear's angle and at 0.82 of the outline,
// inside the body, so no gap opens at the root. The tip is measured from the outline itself, and
// lean moves only the tip. A near ear at -62 has its base at -79 and -45; length 9 with an
// earScale of 1.25 reaches 11.25 pixels.
void drawEar(Image& img, const Pose& p, const Ear& e, const Ramp& ramp) {
    const Pt b0 = onBody(p, e.angle - 17, 0.82), b1 = onBody(p, e.angle + 17, 0.82);
    const Pt mid = onBody(p, e.angle, 1.0);
    const Pt n = rotate({1, 0}, e.angle + p.tilt + e.lean);
    const double len = e.length * p.species->earScale;
    const Pt tip{mid.x + n.x * len, mid.y + n.y * len};
    Mask m(FRAME, FRAME);
    m.polygon({b0, tip, b1});
    paint(img, m, ramp);
    Mask inner(FRAME, FRAME);
    const Pt c{(b0.x + b1.x + tip.x) / 3, (b0.y + b1.y + tip.y) / 3};
    // Pulls a corner towards the triangle's centre c: k = 1 leaves it in place, k = 0 puts it on
    // c.
    auto toward = [&](Pt a, double k) { return Pt{c.x + (a.x - c.x) * k, c.y + (a.y - c.y) * k}; };
    inner.polygon({toward(b0, 0.55), toward(tip, 0.6), toward(b1, 0.55)});
    inner.keep(m);
    paint(img, inner, p.species->earIn, {.outline = false, .shade = false});
}

// x, y is the upper left pixel of the open eye, which is two wide and three high; other shapes may
// reach outside it. SHINE goes on after EYE because it overwrites some of the same pixels. Squeeze
// is a ">" and suits only the left eye, so drawFace draws the mirrored "<" itself.
void drawEye(Image& img, int x, int y, Eyes e) {
    switch (e) {
        case Eyes::Open:
            pixels(img, x, y, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}, EYE);
            pixels(img, x, y, {{0, 0}}, SHINE);
            break;
        case Eyes::Up:
            pixels(img, x, y, {{0, -1}, {1, -1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}, EYE);
            pixels(img, x, y, {{1, -1}}, SHINE);
            break;
        case Eyes::Wide:
            pixels(img, x, y, {{0, -1}, {1, -1}, {-1, 0}, {2, 0}, {-1, 1}, {2, 1}, {0, 2}, {1, 2}},
                   EYE);
            pixels(img, x, y, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, SHINE);
            break;
        case Eyes::Blink:
            pixels(img, x, y, {{-1, 2}, {0, 2}, {1, 2}, {2, 2}}, EYE);
            break;
        case Eyes::Happy:
            pixels(img, x, y, {{-1, 2}, {0, 1}, {1, 1}, {2, 2}}, EYE);
            break;
        case Eyes::Closed:
            pixels(img, x, y, {{-1, 1}, {0, 2}, {1, 2}, {2, 1}}, EYE);
            break;
        case Eyes::Squeeze:
            pixels(img, x, y, {{-1, 0}, {0, 1}, {1, 2}, {0, 3}, {-1, 4}}, EYE);
            break;
    }
}

void drawFace(Image& img, const Pose& p) {
    if (p.species->snout) {
        // Rounded once, so all features move together by whole pixels and keep their spacing.
        const int fx = static_cast<int>(std::lround(p.face.x));
        const int fy = static_cast<int>(std::lround(p.face.y));
        if (p.eyes == Eyes::Squeeze) {
            drawEye(img, fx - 4, fy - 2, Eyes::Squeeze);
            pixels(img, fx + 4, fy - 2, {{1, 0}, {0, 1}, {-1, 2}, {0, 3}, {1, 4}}, EYE);
        } else {
            drawEye(img, fx - 4, fy - 2, p.eyes);
            drawEye(img, fx + 3, fy - 2, p.eyes);
        }
        // Mouth::None drops the nose as well, matching draw, which then leaves out the snout. Cat
        // and Flat look the same on this kind of face.
        if (p.mouth != Mouth::None) {
            pixels(img, fx + 8, fy + 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, EYE);
            if (p.mouth == Mouth::Open)
                pixels(img, fx + 5, fy + 4, {{0, 0}, {1, 0}, {2, 0}}, rgb(0xc0485a));
            else
                pixels(img, fx + 5, fy + 4, {{0, 0}, {1, 0}}, EYE);
        }
        return;
    }
    const int fx = static_cast<int>(std::lround(p.face.x));
    const int fy = static_cast<int>(std::lround(p.face.y));
    if (p.eyes == Eyes::Squeeze) {
        drawEye(img, fx - 5, fy - 2, Eyes::Squeeze);
        pixels(img, fx + 5, fy - 2, {{1, 0}, {0, 1}, {-1, 2}, {0, 3}, {1, 4}}, EYE);
    } else {
        drawEye(img, fx - 5, fy - 2, p.eyes);
        drawEye(img, fx + 4, fy - 2, p.eyes);
    }
    pixels(img, fx - 7, fy + 2, {{0, 0}, {1, 0}}, BLUSH);
    pixels(img, fx + 6, fy + 2, {{0, 0}, {1, 0}}, BLUSH);
    switch (p.mouth) {
        case Mouth::Cat:
            pixels(img, fx, fy + 2, {{-1, 0}, {0, 1}, {1, 0}, {2, 1}, {3, 0}}, EYE);
            break;
        case Mouth::Open:
            pixels(img, fx, fy + 2, {{0, 0}, {1, 0}, {-1, 1}, {2, 1}, {0, 2}, {1, 2}}, EYE);
            pixels(img, fx, fy + 3, {{0, 0}, {1, 0}}, rgb(0xc0485a));
            break;
        case Mouth::Flat:
            pixels(img, fx, fy + 3, {{0, 0}, {1, 0}}, EYE);
            break;
        case Mouth::None:
            break;
    }
}

// The root lies at 0.9 of the outline and is covered by the body, which is painted later. Body
// tilt moves the root but doesn't turn the plant, as sproutLean counts from upright. In the
// default pose the stem runs from about y 32.5 up to 25.5.
void drawSprout(Image& img, const Pose& p) {
    const Pt base = onBody(p, p.sproutAngle, 0.9);
    const Pt up = rotate({0, -1}, p.sproutLean);
    const Pt top{base.x + up.x * 7, base.y + up.y * 7};
    Mask stem(FRAME, FRAME);
    stem.capsule(base, top, 0.7);
    paint(img, stem, {STEM, STEM, STEM, STEM}, {.outline = false, .shade = false});
    const Pt side = rotate({1, 0}, p.sproutLean);
    Mask leaves(FRAME, FRAME);
    leaves.ellipse({top.x + side.x * 3.2, top.y + side.y * 3.2 - 0.5}, 3.6, 2.2, p.sproutLean - 25);
    leaves.ellipse({top.x - side.x * 3.0, top.y - side.y * 3.0 + 0.5}, 3.2, 2.0, p.sproutLean + 25);
    paint(img, leaves, LEAF);
}

// Legs of one group share a mask, so where they overlap they are painted as one shape. draw calls
// this once for each combination of the two flags.
void drawLegs(Image& img, const Pose& p, bool nearSide, bool overBody) {
    Mask m(FRAME, FRAME);
    for (const Leg& l : p.legs)
        if (l.nearSide == nearSide && l.overBody == overBody) m.capsule(l.hip, l.foot, l.r);
    paint(img, m, nearSide ? p.species->fur : p.species->furFar);
}

}  // namespace

const Species& brambleSpecies() {
    // tipFrom stays at its default of 1, so draw never paints a tail tip and the last ramp goes
    // unused.
    static const Species s{FUR, FUR_FAR, BELLY, EAR_IN, FUR};
    return s;
}

const Species& emberSpecies() {
    static const Rgba line = rgb(0x3a1d16);
    // Values are matched to the fields of Species by position; after the five ramps come earScale,
    // tailR0, tailR1, tipFrom, sprout and snout.
    static const Species s{{line, rgb(0xc4561f), rgb(0xea8236), rgb(0xf7ad5e)},
                           {line, rgb(0xa2441a), rgb(0xc9632a), rgb(0xea8236)},
                           {line, rgb(0xe6cfae), rgb(0xfbeedb), rgb(0xffffff)},
                           {line, rgb(0x4a2a22), rgb(0x6b3a2c), rgb(0x8a4c38)},
                           {line, rgb(0xe6cfae), rgb(0xfbeedb), rgb(0xffffff)},
                           1.25,
                           5.0,
                           4.2,
                           0.6,
                           false,
                           true};
    return s;
}

// Scales the angle along both radii first and tilts afterwards, so angles stay relative to the
// body. In the default pose 0 gives (48, 46) and -90 gives (31, 31).
Pt onBody(const Pose& p, double angle, double scale) {
    const Pt v =
        rotate({std::cos(rad(angle)) * p.rx * scale, std::sin(rad(angle)) * p.ry * scale}, p.tilt);
    return {p.body.x + v.x, p.body.y + v.y};
}

std::vector<Leg> walkingLegs(const Pose& p, double phase, double stride, double lift) {
    // Height of the foot's centre; with the default leg radius of 3.6 the sole ends at y = 64.
    const double ground = 60.4;
    std::vector<Leg> legs;
    // Diagonal pairs move together: far front with near back, near front with far back.
    const struct {
        double hipX, offset;
        bool nearSide;
    } limbs[] = {{-8, 0.5, false}, {9, 0.0, false}, {-11, 0.0, true}, {6, 0.5, true}};
    for (const auto& s : limbs) {
        // At phase 0 the legs with offset 0 pass under their hips at full lift while the other
        // pair stands. At 0.25 the first pair is furthest forward and touching down, then slides
        // back along the ground until 0.75. Phases 0 and 1 match, so the cycle loops.
        const double t = 2 * std::numbers::pi * (phase + s.offset);
        const double swing = std::sin(t);
        const double up = std::max(0.0, std::cos(t)) * lift;
        const Pt hip{p.body.x + s.hipX + (s.nearSide ? 0 : 1), p.body.y + p.ry * 0.55};
        legs.push_back({hip, {hip.x + swing * stride, ground - up}, s.nearSide});
    }
    return legs;
}

Image draw(const Pose& p) {
    Image img(FRAME, FRAME);
    if (!p.tail.empty()) {
        const Species& sp = *p.species;
        Mask tail(FRAME, FRAME);
        tail.stroke(p.tail, sp.tailR0, sp.tailR1);
        paint(img, tail, sp.fur);
        if (sp.tipFrom < 1) {
            std::vector<Pt> end;
            // The fraction counts stroke points, not length: five points and 0.6 give 2.4, so the
            // tip starts 0.4 of the way from point 2 to point 3. A species with a tip needs at
            // least two tail points, since i + 1 is read.
            const double at = sp.tipFrom * static_cast<double>(p.tail.size() - 1);
            const size_t i = static_cast<size_t>(at);
            const double f = at - static_cast<double>(i);
            end.push_back({p.tail[i].x + (p.tail[i + 1].x - p.tail[i].x) * f,
                           p.tail[i].y + (p.tail[i + 1].y - p.tail[i].y) * f});
            end.insert(end.end(), p.tail.begin() + static_cast<long>(i) + 1, p.tail.end());
            Mask tip(FRAME, FRAME);
            // Wider than the tail on purpose; clipping to the tail's interior then colours its
            // full width and spares the outline.
            tip.stroke(end, sp.tailR1 + 2, sp.tailR1 + 2);
            tip.keep(interior(tail));
            paint(img, tip, sp.tipRamp, {.outline = false});
        }
    }
    drawEar(img, p, p.farEar, p.species->furFar);
    drawLegs(img, p, false, false);
    drawLegs(img, p, true, false);
    if (p.sprout && p.species->sprout) drawSprout(img, p);
    Mask body(FRAME, FRAME);
    body.ellipse(p.body, p.rx, p.ry, p.tilt);
    paint(img, body, p.species->fur);
    if (p.belly) {
        Mask belly(FRAME, FRAME);
        // An angle of 60 at 0.55 puts the patch low and towards the front.
        const Pt c = onBody(p, 60, 0.55);
        belly.ellipse(c, p.rx * 0.55, p.ry * 0.5, p.tilt - 20);
        belly.keep(interior(body));
        paint(img, belly, p.species->belly, {.outline = false, .shade = false});
    }
    drawEar(img, p, p.nearEar, p.species->fur);
    if (p.species->snout && p.mouth != Mouth::None) {
        Mask snout(FRAME, FRAME);
        snout.ellipse({p.face.x + 5.5, p.face.y + 2.5}, 4.5, 3.2);
        paint(img, snout, p.species->belly);
    }
    // Paws in front of the body also cover the snout, but the face comes after them and stays on
    // top.
    drawLegs(img, p, false, true);
    drawLegs(img, p, true, true);
    drawFace(img, p);
    for (const Pt& z : p.zs) {
        const int x = static_cast<int>(z.x), y = static_cast<int>(z.y);
        pixels(img, x, y, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {1, 2}, {2, 2}}, rgb(0x3c4a6b));
    }
    return img;
}

}  // namespace artgen::bramble
