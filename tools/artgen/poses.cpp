// Poses and frame sets shared by the creatures of the round build.
#include "poses.h"

#include "character_art.h"

#include <cmath>
#include <numbers>

namespace artgen::bramble {

// One full turn in radians, so TAU * i / n spreads n frames over a cycle and the last frame leads
// back to the first.
constexpr double TAU = 2 * std::numbers::pi;

// Upright base that other frame sets adjust. Y grows downwards, so a negative bob lifts the
// creature. The tail is given in absolute frame coordinates and needs bob added to each point,
// while the legs are worked out from p and so come after the body has moved.
Pose standing(const Species& sp, double bob) {
    Pose p{&sp};
    p.body.y += bob;
    p.face.y += bob;
    p.legs = walkingLegs(p, 0, 0, 0);
    p.tail = {{17, 51 + bob}, {10, 46 + bob}, {8, 39 + bob}, {10, 33 + bob}};
    return p;
}

std::vector<Image> idleFrames(const Species& sp) {
    std::vector<Image> out;
    // One lean per frame. The tail tip follows at a third of it, so a sway of 3 moves the tip by
    // one pixel.
    const double sway[] = {0, 3, 5, 3, 0, -3};
    for (int i = 0; i < 6; ++i) {
        Pose p = standing(sp, i == 2 || i == 3 ? 0.6 : 0);
        if (i == 2 || i == 3) p.ry = 14.6;
        p.sproutLean = sway[i];
        p.tail.back().x += sway[i] / 3;
        if (i == 4) p.eyes = Eyes::Blink;
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> walkFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 8; ++i) {
        // The body is one pixel higher in frames 1, 2, 5 and 6, which gives two rises in the
        // eight-frame cycle.
        const double bob = (i % 4 == 1 || i % 4 == 2) ? -1 : 0;
        Pose p = standing(sp, bob);
        p.legs = walkingLegs(p, i / 8.0, 4.5, 2.5);
        // Caps the feet at ground height, 60.4. A lifted foot has a smaller y and passes through
        // unchanged.
        for (auto& l : p.legs) l.foot.y = std::min(l.foot.y, 60.4);
        const double s = std::sin(TAU * i / 8.0);
        // The tip swings almost twice as far as the point before it, so the tail bends instead of
        // sliding. Index 2 relies on standing() giving the tail four points.
        p.tail.back().x += s * 1.5;
        p.tail[2].x += s * 0.8;
        p.sproutLean = -4 - 4 * s;
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> runFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 6; ++i) {
        const double t = TAU * i / 6.0;
        Pose p{&sp};
        p.rx = 19;
        p.ry = 13.5;
        // Only the positive half of the sine lifts the body, so it rises in frames 1 and 2 and
        // keeps its base height otherwise. Face, hips and tail are derived from p.body and must be
        // set after it.
        p.body = {31, 45.5 - 2 * std::max(0.0, std::sin(t))};
        p.tilt = 5 * std::cos(t);
        p.face = {p.body.x + 8, p.body.y - 4};
        p.farEar.lean = -25;
        p.nearEar.lean = -25;
        p.mouth = i % 3 == 0 ? Mouth::Open : Mouth::Cat;
        // Swing is a sine and lift the positive part of its cosine, so a foot is off the ground
        // just while it moves forward. In frame 1, t is 60 degrees: fs is about 6.1 and fl is 2,
        // which puts the first front foot at y 58.4. The back pair below runs half a cycle apart,
        // so there bl is 0 and both back feet are on the ground.
        const double fs = 7 * std::sin(t), fl = 4 * std::max(0.0, std::cos(t));
        const double bs = -7 * std::sin(t), bl = 4 * std::max(0.0, -std::cos(t));
        const double hipY = p.body.y + 7;
        // The second leg of each pair uses scaled swing and lift, so the two feet do not move in
        // lockstep.
        p.legs = {{{p.body.x + 10, hipY}, {p.body.x + 12 + fs, 60.4 - fl}, false},
                  {{p.body.x - 9, hipY}, {p.body.x - 9 + bs * 0.9, 60.4 - bl * 0.7}, false},
                  {{p.body.x + 8, hipY}, {p.body.x + 8 + fs * 0.8, 60.4 - fl * 0.6}, true},
                  {{p.body.x - 11, hipY}, {p.body.x - 11 + bs, 60.4 - bl}, true}};
        p.tail = {{p.body.x - 16, p.body.y + 3},
                  {p.body.x - 22, p.body.y - 1},
                  {p.body.x - 26, p.body.y - 4 + 2 * std::sin(t)}};
        p.sproutLean = -25;
        out.push_back(draw(p));
    }
    return out;
}

// Shared sitting pose; i picks a step of a four-step sway. Callers change eyes, face or tilt on
// the result before drawing it.
Pose sitting(const Species& sp, int i) {
    Pose p{&sp};
    p.body = {30, 45};
    p.rx = 14.5;
    p.ry = 16;
    p.face = {35, 40};
    p.farEar = {-118};
    p.nearEar = {-64};
    p.legs = {{{37, 52}, {39, 60.4}, false, 3.3, true},
              {{34, 53}, {35.5, 60.4}, true, 3.4, true},
              {{22, 55}, {27, 59.6}, true, 4.4}};
    // Gives 0, 1, 0, -1 for i from 0 to 3, so the tail tip moves through x 8, 9, 8, 7.
    const double s = std::sin(TAU * i / 4.0);
    p.tail = {{19, 56}, {11, 57}, {7, 52}, {8 + s, 46}};
    p.sproutLean = 2 * s;
    return p;
}

std::vector<Image> sitFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 4; ++i) {
        Pose p = sitting(sp, i);
        if (i == 3) p.eyes = Eyes::Blink;
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> sitLookUpFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 2; ++i) {
        // Steps 0 and 2 are the two where the sway is zero, so the tail holds still and only the
        // sprout differs between the frames.
        Pose p = sitting(sp, i * 2);
        p.tilt = -8;
        p.face = {36, 37};
        p.eyes = Eyes::Up;
        p.mouth = Mouth::Flat;
        p.sproutLean = -12 + 4 * i;
        out.push_back(draw(p));
    }
    return out;
}

Pose lying(const Species& sp, int i, bool asleep) {
    Pose p{&sp};
    // Breathing: on odd frames the centre rises by 0.5 and ry below grows by the same amount, so
    // the underside stays put (54 + 9.5 and 53.5 + 10 are both 63.5). Change the two together or
    // the body will leave the ground.
    p.body = {31, 54 - (i % 2 ? 0.5 : 0)};
    p.rx = 20;
    p.ry = 9.5 + (i % 2 ? 0.5 : 0);
    p.face = {40, 52};
    p.farEar = {-122, 8};
    p.nearEar = {-72, 8};
    p.legs = {{{42, 60}, {48, 61}, true, 2.8}};
    p.tail = {{13, 59}, {7, 60}, {3, 58.5}};
    // Sleep overrides the blink, which happens only in frame 2 of the waking set.
    p.eyes = asleep ? Eyes::Closed : (i == 2 ? Eyes::Blink : Eyes::Happy);
    p.mouth = asleep ? Mouth::None : Mouth::Cat;
    p.sproutAngle = -95;
    p.sproutLean = asleep ? 40 : 8;
    return p;
}

std::vector<Image> lieFrames(const Species& sp, bool asleep) {
    std::vector<Image> out;
    for (int i = 0; i < 4; ++i) {
        Pose p = lying(sp, i, asleep);
        // Both letters drift one pixel right and two up per frame; the first goes from (48, 38) to
        // (51, 32).
        if (asleep) p.zs = {{48.0 + i, 38.0 - i * 2}, {54.0 + i, 30.0 - i * 2}};
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> wallFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 4; ++i) {
        // Climbing offset of 0, 2, 0, -2. The first and last legs add it and the middle two
        // subtract it, so the feet move in opposed pairs while their x stays at 61.4, the wall
        // side.
        const double a = (i == 1 ? 2 : i == 3 ? -2 : 0);
        Pose p{&sp};
        p.body = {46, 36.0 - (i % 2 ? 1 : 0)};
        p.rx = 12;
        p.ry = 16;
        // Follows the body's height: y is 29 when the body is at 36, and 28 when it is at 35.
        p.face = {49, 29 + p.body.y - 36};
        p.farEar = {-118};
        p.nearEar = {-70};
        p.legs = {{{51, 30}, {61.4, 25 + a}, false, 2.5},
                  {{51, 45}, {61.4, 47 - a}, false, 2.5},
                  {{52, 32}, {61.4, 29 - a}, true, 2.6},
                  {{52, 47}, {61.4, 51 + a}, true, 2.6}};
        p.tail = {{38, 47}, {35, 54}, {37, 60}, {41 + a * 0.5, 61}};
        p.sproutLean = -20;
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> ceilingFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 4; ++i) {
        const double a = (i == 1 ? 2 : i == 3 ? -2 : 0);
        Pose p{&sp};
        p.body = {32, 26};
        p.rx = 13;
        p.ry = 14;
        p.face = {35, 27};
        p.eyes = i == 2 ? Eyes::Blink : Eyes::Happy;
        p.farEar = {-104, 7};
        p.nearEar = {-76, 7};
        // The first two feet hold on at y 1.9 and shift sideways together, while the two hanging
        // ones move apart and together by half as much.
        p.legs = {{{25, 17}, {22 + a, 1.9}, false, 2.5},
                  {{39, 17}, {42 + a, 1.9}, true, 2.6},
                  {{27, 38}, {26 - a * 0.5, 44}, false, 3.0},
                  {{36, 38}, {37 + a * 0.5, 44}, true, 3.2}};
        p.tail = {{21, 34}, {17, 41}, {19 + a, 48}};
        p.sprout = false;
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> grabFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 4; ++i) {
        // Flips between -3 and 3 each frame to drive the struggle. At 3 the outer feet spread to x
        // 19.5 and 42.5 while the inner ones close to 27.8 and 35.2; at -3 this reverses.
        const double k = (i % 2 ? 3 : -3);
        Pose p{&sp};
        p.body = {32, 32};
        p.rx = 13;
        p.ry = 15.5;
        p.face = {34, 31};
        p.eyes = i < 2 ? Eyes::Wide : Eyes::Squeeze;
        p.mouth = Mouth::Open;
        p.farEar = {-140, 8, -15};
        p.nearEar = {-40, 8, 15};
        p.legs = {{{24, 42}, {21 - k * 0.5, 52 + k * 0.3}, false, 3.0},
                  {{38, 42}, {41 + k * 0.5, 52 - k * 0.3}, false, 3.0},
                  {{27, 43}, {26 + k * 0.6, 54 - k * 0.3}, true, 3.3},
                  {{36, 43}, {37 - k * 0.6, 54 + k * 0.3}, true, 3.3}};
        p.tail = {{21, 37}, {14, 35}, {10 + k * 0.3, 29}};
        p.sproutLean = k * 3;
        out.push_back(draw(p));
    }
    return out;
}

std::vector<Image> fallFrames(const Species& sp) {
    std::vector<Image> out;
    for (int i = 0; i < 2; ++i) {
        const double k = i ? 2 : -2;
        Pose p{&sp};
        p.body = {32, 38};
        p.rx = 15;
        p.ry = 14;
        p.face = {36, 38};
        p.eyes = Eyes::Wide;
        p.mouth = Mouth::Open;
        p.farEar = {-120, 10, -8};
        p.nearEar = {-60, 10, 8};
        // The feet lie above their hips, as if trailing upwards in the fall. On each side one foot
        // goes up while the other goes down.
        p.legs = {{{41, 38}, {50, 29 + k}, false, 2.8},
                  {{23, 38}, {15, 29 - k}, false, 2.8},
                  {{42, 42}, {52, 36 - k}, true, 3.0},
                  {{22, 42}, {12, 36 + k}, true, 3.0}};
        p.tail = {{20, 44}, {13, 46}, {9, 42 + k}};
        p.sproutLean = k * 5;
        out.push_back(draw(p));
    }
    return out;
}

// Body flattened against the ground, with its radii chosen by the caller. Legs and tail are built
// from the finished body, so moving the body afterwards leaves them behind.
Pose squashed(const Species& sp, double rx, double ry) {
    Pose p{&sp};
    p.rx = rx;
    p.ry = ry;
    // Keeps the underside at y 60.8 whatever ry is; with ry 12 the centre is at 48.8 and the face
    // at 45.8.
    p.body = {31, 64 - ry - 3.2};
    p.face = {38, p.body.y - ry * 0.25};
    p.legs = walkingLegs(p, 0, 0, 0);
    for (auto& l : p.legs) l.hip.y = std::min(l.hip.y, 58.0);
    p.tail = {{p.body.x - rx + 1, p.body.y + 5},
              {p.body.x - rx - 6, p.body.y + 3},
              {p.body.x - rx - 8, p.body.y - 3}};
    return p;
}

// Recovers in three steps: flattest on impact, then half risen, then standing.
std::vector<Image> landFrames(const Species& sp) {
    Pose a = squashed(sp, 21, 10.5);
    a.eyes = Eyes::Squeeze;
    a.mouth = Mouth::Flat;
    a.farEar.lean = -20;
    a.nearEar.lean = 20;
    Pose b = squashed(sp, 19, 12.5);
    b.eyes = Eyes::Closed;
    Pose c = standing(sp);
    c.eyes = Eyes::Happy;
    return {draw(a), draw(b), draw(c)};
}

std::vector<Image> bounceFrames(const Species& sp) {
    std::vector<Image> out;
    // Height above the ground per frame. Only entries 1 to 5 are read, since the crouching and
    // standing frames take other branches.
    const double lift[] = {0, 6, 16, 20, 16, 6, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Pose p{&sp};
        if (i == 0 || i == 6) {
            p = squashed(sp, 20, 12);
            p.eyes = Eyes::Happy;
        } else if (i == 7) {
            p = standing(sp);
            p.eyes = Eyes::Happy;
        } else {
            p = standing(sp, -lift[i]);
            // Frames 1 and 5, just after take-off and just before landing, are taller and narrower
            // than the ones near the top.
            p.ry = i == 1 || i == 5 ? 16.5 : 15;
            p.rx = i == 1 || i == 5 ? 15.5 : 17;
            p.eyes = Eyes::Happy;
            p.mouth = Mouth::Open;
            // Ties the feet to the hips, so the legs stay short and travel with the body while it
            // is in the air.
            for (auto& l : p.legs) l.foot.y = l.hip.y + 4;
            p.sproutLean = (i < 4 ? 10 : -10);
        }
        out.push_back(draw(p));
    }
    return out;
}

Image twoBlobs(const Species& sp, double leftX, double rightX, double r, Eyes eyes) {
    Image img(FRAME, FRAME);
    // The left blob is laid down first, so the right one comes on top where they overlap. The pose
    // already holds frame coordinates, hence the blit at 0, 0.
    for (double cx : {leftX, rightX}) {
        Pose p{&sp};
        p.rx = r;
        p.ry = r * 0.9;
        // Puts the underside at y 61 for any radius.
        p.body = {cx, 64 - p.ry - 3};
        p.face = {cx + r * 0.35, p.body.y - 1};
        p.eyes = eyes;
        p.farEar.length = 6;
        p.nearEar.length = 6;
        p.belly = false;
        p.legs = {{{cx - 4, 58}, {cx - 4, 60.6}, true, 2.6},
                  {{cx + 4, 58}, {cx + 4, 60.6}, true, 2.6}};
        blit(img, draw(p), 0, 0);
    }
    return img;
}

std::vector<Image> splitFrames(const Species& sp) {
    Pose wobble = standing(sp);
    wobble.rx = 19.5;
    wobble.ry = 13.5;
    wobble.body.y += 1.5;
    wobble.face.y += 1.5;
    Pose wide = squashed(sp, 22, 11.5);
    wide.eyes = Eyes::Squeeze;
    Pose regrow = squashed(sp, 16, 13);
    regrow.eyes = Eyes::Happy;
    // Moves body and face left by the same three pixels, from 31 to 28 and from 38 to 35; legs and
    // tail stay where squashed() put them.
    regrow.body.x = 28;
    regrow.face.x -= 3;
    Pose back = standing(sp);
    back.eyes = Eyes::Happy;
    // Frame order tells the story. The blobs first overlap (the left reaches x 35.5, the right
    // starts at 28.5), then stand 4 and 10 pixels apart before one body regrows.
    return {draw(standing(sp)),
            draw(wobble),
            draw(wide),
            twoBlobs(sp, 23, 41, 12.5, Eyes::Squeeze),
            twoBlobs(sp, 19, 46, 11.5, Eyes::Happy),
            twoBlobs(sp, 19, 52, 11.5, Eyes::Happy),
            draw(regrow),
            draw(back)};
}

}  // namespace artgen::bramble
