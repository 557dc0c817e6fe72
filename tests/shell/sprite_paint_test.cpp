#include "shell/sprite_paint.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace trundle {
namespace {

// A 4×4 frame: transparent, with one red pixel in the top-left corner and a blue one beside it,
// so both mirroring and turning show in where the red pixel lands.
QImage markerFrame() {
    QImage img(4, 4, QImage::Format_RGBA8888);
    img.fill(Qt::transparent);
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(1, 0, Qt::blue);
    return img;
}

QImage render(const DrawCommand& cmd, const QImage& frame, bool prepared, double dpr = 1) {
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QImage ready = preparedSprite(frame, cmd.dest.w, cmd.dest.h, cmd.mirror, cmd.angle);
    {
        QPainter p(&canvas);
        p.scale(dpr, dpr);  // the painter's device pixels are the window's physical ones
        paintSprite(p, dpr, cmd, frame, prepared && !ready.isNull() ? &ready : nullptr);
    }
    return canvas;
}

QPoint redCorner(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(Qt::red)) return {x, y};
    return {-1, -1};
}

DrawCommand command(bool mirror, double angle, RectI dest = {4, 6, 16, 16}) {
    DrawCommand c;
    c.dest = dest;
    c.mirror = mirror;
    c.angle = angle;
    return c;
}

TEST(SpritePaint, MirrorsFirstThenTurnsClockwise) {
    // dest (4, 6) 16×16: each frame pixel becomes a 4×4 block.
    struct Case {
        bool mirror;
        double angle;
        QPoint red;  // top-left of the red block
    } cases[] = {
        {false, 0, {4, 6}},     // floor, art facing its own way
        {true, 0, {16, 6}},     // floor, facing the other way
        {false, 90, {16, 6}},   // left wall: the top edge turns to the right
        {true, 90, {16, 18}},   // mirrored on the left wall
        {false, -90, {4, 18}},  // right wall
        {true, -90, {4, 6}},   {false, 180, {16, 18}},  // ceiling
        {true, 180, {4, 18}},
    };
    QImage frame = markerFrame();
    for (const Case& c : cases) {
        for (bool prepared : {false, true}) {
            QImage out = render(command(c.mirror, c.angle), frame, prepared);
            EXPECT_EQ(redCorner(out), c.red)
                << "mirror " << c.mirror << " angle " << c.angle << " prepared " << prepared;
        }
    }
}

TEST(SpritePaint, PreparedCopyMatchesTransformedDrawingPixelForPixel) {
    QImage frame(8, 8, QImage::Format_RGBA8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            frame.setPixelColor(x, y,
                                QColor(x * 30, y * 30, (x + y) * 15, (x * y) % 2 ? 255 : 128));
    for (int scale : {1, 2, 3})
        for (bool mirror : {false, true})
            for (double angle : {0.0, 90.0, -90.0, 180.0, 270.0}) {
                DrawCommand cmd = command(mirror, angle, {3, 5, 8 * scale, 8 * scale});
                EXPECT_EQ(render(cmd, frame, true), render(cmd, frame, false))
                    << "scale " << scale << " mirror " << mirror << " angle " << angle;
            }
}

TEST(SpritePaint, NearestNeighbourKeepsHardEdgesAtPhysicalScale) {
    // At dpr 1.5 a 16 px physical square still holds 4 px blocks of pure colour.
    QImage out = render(command(false, 0), markerFrame(), true, 1.5);
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
            EXPECT_EQ(out.pixelColor(4 + dx, 6 + dy), QColor(Qt::red));
            EXPECT_EQ(out.pixelColor(8 + dx, 6 + dy), QColor(Qt::blue));
        }
    EXPECT_EQ(out.pixelColor(12, 6).alpha(), 0);
}

TEST(SpritePaint, OtherAnglesAndOpacityStillDraw) {
    EXPECT_TRUE(preparedSprite(markerFrame(), 16, 16, false, 45).isNull());
    DrawCommand turned = command(false, 45);
    QImage out = render(turned, markerFrame(), true);
    EXPECT_NE(redCorner(out), QPoint(-1, -1)) << "drawn through the transform";

    DrawCommand faded = command(false, 0);
    faded.opacity = 0.5;
    QImage half = render(faded, markerFrame(), true);
    EXPECT_NEAR(half.pixelColor(4, 6).alpha(), 128, 2);
}

}  // namespace
}  // namespace trundle

namespace trundle {
namespace {

FramePtr solidFrame(int w, int h) {
    auto f = std::make_shared<Frame>();
    f->w = w, f->h = h;
    f->rgba.assign(std::size_t(w) * h * 4, 255);
    return f;
}

QImage pixelsOf(const FramePtr& f) {
    return QImage(f->rgba.data(), f->w, f->h, f->w * 4, QImage::Format_RGBA8888);
}

TEST(SpriteCache, PetsSharePicturesAndFreeThemWhenNoneKeepsThem) {
    FramePtr walk = solidFrame(8, 8);
    {
        SpriteCache one, two;
        // Two pets showing the same frame the same way share one prepared picture; another way
        // (mirrored, turned, other size) is a picture of its own; angles that are not quarter
        // turns are drawn transformed and kept nowhere.
        const PreparedSprite* a = one.get(walk, pixelsOf(walk), 64, 64, false, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->image.size(), QSize(64, 64));
        EXPECT_EQ(two.get(walk, pixelsOf(walk), 64, 64, false, 0), a);
        EXPECT_EQ(SpriteCache::sharedPictures(), 1u);
        EXPECT_NE(two.get(walk, pixelsOf(walk), 64, 64, true, 0), a);
        EXPECT_NE(two.get(walk, pixelsOf(walk), 64, 64, false, 90), nullptr);
        EXPECT_NE(two.get(walk, pixelsOf(walk), 32, 32, false, 0), nullptr);
        EXPECT_EQ(two.get(walk, pixelsOf(walk), 64, 64, false, 33), nullptr);
        EXPECT_EQ(SpriteCache::sharedPictures(), 4u);
        EXPECT_EQ(two.kept(), 4u);

        // A pet that shows many poses keeps only its last few; what nobody keeps is freed.
        std::vector<FramePtr> poses;
        for (int i = 0; i < 100; ++i) {
            poses.push_back(solidFrame(8, 8));
            two.get(poses.back(), pixelsOf(poses.back()), 64, 64, false, 0);
        }
        EXPECT_EQ(two.kept(), SpriteCache::KEEP);
        EXPECT_EQ(SpriteCache::sharedPictures(), SpriteCache::KEEP + 1);  // + the first pet's
        EXPECT_EQ(one.get(walk, pixelsOf(walk), 64, 64, false, 0), a);  // still its own

        // A frame made again (a character reloaded) gets a picture of its own.
        FramePtr again = solidFrame(8, 8);
        again->rgba.assign(again->rgba.size(), 0);
        const PreparedSprite* blank = one.get(again, pixelsOf(again), 64, 64, false, 0);
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(blank->image.pixelColor(1, 1).alpha(), 0);
    }
    EXPECT_EQ(SpriteCache::sharedPictures(), 0u);
}

}  // namespace
}  // namespace trundle
