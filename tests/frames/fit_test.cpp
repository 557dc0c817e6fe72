/*
 * Checks two adjustments made to a decoded character. squareFrames pads the frames to one common
 * square side, centred across and resting on the bottom, and rescales the size to match.
 * capVisibleSize limits the size by the figure's opaque box, so empty margin does not count. Both
 * change the character in place, and squareFrames also changes the frames behind the shared
 * pointers, which is why the tests keep their own FramePtr and look through it afterwards.
 */
#include "character/frames.h"
#include "png_fixture.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using testing::encodePng;
using testing::Image;
using testing::Rgba;

constexpr Rgba SOLID{10, 200, 30, 255};
constexpr Rgba OTHER{250, 20, 100, 255};

// ASSERT_TRUE needs a void function, so a failed decode is recorded with EXPECT_TRUE and an empty
// frame is returned in its place.
FramePtr frameOf(const Image& img) {
    std::string error;
    auto f = decodeFrame(encodePng(img), error);
    EXPECT_TRUE(f.has_value()) << error;
    return std::make_shared<Frame>(f.value_or(Frame{}));
}

Image boxed(int w, int h, int x0, int y0, int x1, int y1, Rgba c = SOLID) {
    Image img(w, h);
    img.fill(x0, y0, x1, y1, c);
    return img;
}

Animation anim(const std::string& key, std::vector<FramePtr> frames) {
    Animation a;
    a.key = key;
    a.frames = std::move(frames);
    return a;
}

Character withFrames(double size, std::vector<Animation> anims) {
    Character c;
    c.size = size;
    c.animations = std::move(anims);
    return c;
}

Rgba pixel(const Frame& f, int x, int y) {
    // Rows are stored top first, four bytes a pixel. The caller must keep x and y inside the
    // frame.
    const std::uint8_t* p = f.rgba.data() + (static_cast<std::size_t>(y) * f.w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool same(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(CapVisibleSize, WorkedCases) {
    struct Case {
        const char* name;
        Image idle;
        double size;
        double expected;
    };
    // The limits are 1.6 times the given size, then 88, 120 and 170 times the frame side over the
    // figure's geometric mean side, height and width. For 40 x 80 on a side of 128 that is 88 x
    // 128 / 56.57 = 199, 120 x 128 / 80 = 192 and 170 x 128 / 40 = 544, so 192 wins unless 1.6 x
    // size is lower. The floor of 32 overrides the result: size 10 gives 16, then 32.
    const Case cases[] = {
        // min(1.6, 0.6875, 0.9375, 1.328...) = 0.6875
        {"fully opaque 128", Image(128, 128, SOLID), 128, 88},
        // terms 1.6, 1.556, 1.5, 4.25: the height limit wins
        {"figure 40 x 80", boxed(128, 128, 44, 48, 84, 128), 128, 192},
        // 64 x 1.6 = 102.4: the growth ceiling wins
        {"figure 40 x 80, size 64", boxed(128, 128, 44, 48, 84, 128), 64, 102},
        {"fully transparent counts as whole frame", Image(128, 128), 128, 88},
        {"size 0", Image(128, 128, SOLID), 0, 32},
        {"negative size", Image(128, 128, SOLID), -40, 32},
        {"tiny figure, floor at 32", boxed(128, 128, 0, 0, 128, 128), 10, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Character ch = withFrames(c.size, {anim("idle", {frameOf(c.idle)})});
        capVisibleSize(ch);
        EXPECT_EQ(ch.size, c.expected);
    }
}

TEST(CapVisibleSize, TallFigureShowsAtTheHeightLimit) {
    Character ch = withFrames(128, {anim("idle", {frameOf(boxed(128, 128, 44, 48, 84, 128))})});
    capVisibleSize(ch);
    const Frame& f = *ch.animations[0].frames[0];
    // Size over frame side is the drawing scale: 192 / 128 = 1.5, so the figure's 80 rows show as
    // 120.
    EXPECT_DOUBLE_EQ(ch.size / f.h * (f.bbox->y1 - f.bbox->y0), MAX_VISIBLE_HEIGHT);
}

TEST(SquareFrames, MixedSizesPadToTheLargestSide) {
    FramePtr idle1 = frameOf(Image(64, 64, SOLID));
    FramePtr idle2 = frameOf(Image(64, 64, OTHER));
    FramePtr tall = frameOf(Image(96, 128, OTHER));
    Character c = withFrames(100, {anim("idle", {idle1, idle2}), anim("walk", {tall})});
    squareFrames(c);

    EXPECT_EQ(c.size, 200);  // 100 x 128 / 64
    // Offsets are half the spare width and all the spare height: 64 x 64 in 128 lands at (32, 64),
    // 96 x 128 at (16, 0).
    struct Placed {
        FramePtr frame;
        int dx, dy, w, h;
        Rgba colour;
    };
    for (const Placed& p :
         {Placed{idle1, 32, 64, 64, 64, SOLID}, Placed{idle2, 32, 64, 64, 64, OTHER},
          Placed{tall, 16, 0, 96, 128, OTHER}}) {
        const Frame& f = *p.frame;
        ASSERT_EQ(f.w, 128);
        ASSERT_EQ(f.h, 128);
        EXPECT_EQ(f.bbox, (BBox{p.dx, p.dy, p.dx + p.w, p.dy + p.h}));
        EXPECT_TRUE(same(pixel(f, p.dx, p.dy), p.colour));
        EXPECT_TRUE(same(pixel(f, p.dx + p.w - 1, p.dy + p.h - 1), p.colour));
        if (p.dx > 0) {
            EXPECT_EQ(pixel(f, p.dx - 1, p.dy).a, 0);
        }
        if (p.dy > 0) {
            EXPECT_EQ(pixel(f, p.dx, p.dy - 1).a, 0);
        }
        ASSERT_EQ(f.alpha.size(), 128u * 128u);
        for (std::size_t i = 0; i < f.alpha.size(); ++i) ASSERT_EQ(f.alpha[i], f.rgba[i * 4 + 3]);
    }
}

TEST(SquareFrames, WideFramesSitOnTheBottom) {
    std::vector<FramePtr> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(frameOf(boxed(100, 80, 10, 5, 90, 80)));
    Character c = withFrames(77, {anim("idle", {frames[0], frames[1]}), anim("sit", {frames[2]})});
    squareFrames(c);
    EXPECT_EQ(c.size, 77);  // 77 x 100 / 100
    for (const FramePtr& f : frames) {
        EXPECT_EQ(f->w, 100);
        EXPECT_EQ(f->h, 100);
        EXPECT_EQ(f->bbox, (BBox{10, 25, 90, 100}));  // moved by (0, 20)
        EXPECT_EQ(pixel(*f, 10, 24).a, 0);
        EXPECT_EQ(pixel(*f, 10, 25).a, 255);
    }
}

TEST(SquareFrames, OddSpareColumnGoesRight) {
    FramePtr narrow = frameOf(Image(5, 8, SOLID));
    FramePtr full = frameOf(Image(8, 8, OTHER));
    Character c = withFrames(50, {anim("idle", {narrow}), anim("walk", {full})});
    squareFrames(c);
    // The divisor is the idle frame's width, 5, and not its larger side, 8. The three spare
    // columns split into one on the left and two on the right.
    EXPECT_EQ(c.size, 80);  // 50 x 8 / 5
    EXPECT_EQ(narrow->bbox, (BBox{1, 0, 6, 8}));
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(pixel(*narrow, 0, y).a, 0);
        EXPECT_EQ(pixel(*narrow, 6, y).a, 0);
        EXPECT_EQ(pixel(*narrow, 7, y).a, 0);
    }
    EXPECT_EQ(full->bbox, (BBox{0, 0, 8, 8}));
}

TEST(SquareFrames, SizeRoundsHalvesUp) {
    // 5 x 9 / 6 = 7.5
    Character c = withFrames(5, {anim("idle", {frameOf(Image(6, 6, SOLID))}),
                                 anim("walk", {frameOf(Image(9, 9, SOLID))})});
    squareFrames(c);
    // Cutting the fraction off would give 7.
    EXPECT_EQ(c.size, 8);
}

TEST(SquareFrames, AlreadySquareAndEqualChangesNothing) {
    Image img = boxed(64, 64, 3, 4, 20, 60);
    FramePtr a = frameOf(img);
    FramePtr b = frameOf(Image(64, 64));
    Character c = withFrames(37, {anim("idle", {a}), anim("walk", {b, a})});
    squareFrames(c);
    EXPECT_EQ(c.size, 37);
    EXPECT_EQ(a->rgba, img.rgba);
    EXPECT_EQ(a->bbox, (BBox{3, 4, 20, 60}));
    // A frame with no opaque pixel has no box to move and must not gain one.
    EXPECT_FALSE(b->bbox.has_value());
}

TEST(SquareFrames, SharedFrameMovesOnce) {
    FramePtr shared = frameOf(Image(64, 64, SOLID));
    FramePtr big = frameOf(Image(128, 128, OTHER));
    Character c = withFrames(64, {anim("idle", {shared, shared}), anim("walk", {shared, big})});
    squareFrames(c);
    // The frame is listed three times yet shifts by (32, 64) once; a shift for each listing would
    // start the box at x 96.
    EXPECT_EQ(shared->bbox, (BBox{32, 64, 96, 128}));
    EXPECT_EQ(pixel(*shared, 31, 127).a, 0);
    EXPECT_EQ(pixel(*shared, 32, 127).a, 255);
}

}  // namespace
}  // namespace trundle
