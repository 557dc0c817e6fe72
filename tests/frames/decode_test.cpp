/*
 * Encodes small in-memory images as PNG and hands the bytes to decodeFrame, then compares the
 * decoded size, colours, alpha plane and opaque box with the source image. Unusable bytes must
 * give no frame and a non-empty error. The last test goes one layer up: FakeFiles answers the read
 * command in a CommandTable, and loadFrame turns that answer into a shared frame or a message that
 * starts with character and file.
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
constexpr Rgba HALF{200, 100, 50, 128};  // premultiplying would change the colour bytes
constexpr Rgba FAINT{90, 90, 90, 20};    // at the threshold: not opaque
constexpr Rgba JUST{90, 90, 90, 21};     // just above it

struct DecodeCase {
    const char* name;
    Image image;
    std::optional<BBox> bbox;
};

// Takes the image by value and returns the changed copy, so calls nest: the two-islands case
// paints one pixel at (1, 0), then another at (11, 2), and the box must span both, x 1 to 12 and y
// 0 to 3.
Image with(Image img, int x0, int y0, int x1, int y1, Rgba c) {
    img.fill(x0, y0, x1, y1, c);
    return img;
}

TEST(DecodeFrame, PixelsAlphaAndOpaqueBox) {
    const DecodeCase cases[] = {
        {"opaque", Image(3, 2, SOLID), BBox{0, 0, 3, 2}},
        {"partly transparent", with(Image(7, 5), 2, 1, 5, 4, HALF), BBox{2, 1, 5, 4}},
        {"fully transparent", Image(4, 4, Rgba{50, 60, 70, 0}), std::nullopt},
        {"faint is not opaque", with(Image(5, 5, FAINT), 3, 2, 4, 3, JUST), BBox{3, 2, 4, 3}},
        {"only faint", Image(6, 3, FAINT), std::nullopt},
        {"odd tall", with(Image(1, 9), 0, 8, 1, 9, SOLID), BBox{0, 8, 1, 9}},
        {"odd wide, two islands", with(with(Image(13, 3), 1, 0, 2, 1, SOLID), 11, 2, 12, 3, HALF),
         BBox{1, 0, 12, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto frame = decodeFrame(encodePng(c.image), error);
        ASSERT_TRUE(frame.has_value()) << error;
        EXPECT_EQ(frame->w, c.image.w);
        EXPECT_EQ(frame->h, c.image.h);
        EXPECT_EQ(frame->rgba, c.image.rgba);  // straight RGBA, byte for byte
        // Must stop the test on a mismatch, because the loop below indexes the source pixels by
        // the alpha plane's length.
        ASSERT_EQ(frame->alpha.size(), static_cast<std::size_t>(c.image.w * c.image.h));
        for (std::size_t i = 0; i < frame->alpha.size(); ++i) {
            ASSERT_EQ(frame->alpha[i], c.image.rgba[i * 4 + 3]) << "pixel " << i;
        }
        EXPECT_EQ(frame->bbox, c.bbox);
    }
}

TEST(DecodeFrame, RefusesWhatIsNotAUsablePng) {
    Bytes good = encodePng(Image(16, 16, SOLID));
    struct BadCase {
        const char* name;
        Bytes bytes;
    };
    // The last case is a well-formed PNG one column over the side limit, so it is refused for its
    // size and not for its bytes.
    const BadCase cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"too wide", encodePng(Image(MAX_FRAME_SIDE + 1, 1, SOLID))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decodeFrame(c.bytes, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(LoadFrame, ReadsThroughTheCommandAndReportsFailures) {
    testing::FakeFiles files;
    CommandTable table;
    files.registerIn(table);
    files.put("a.png", encodePng(with(Image(8, 6), 1, 2, 3, 6, SOLID)));
    files.put("bad.png", std::string("not an image"));

    std::string error;
    FramePtr a = loadFrame(table, "cat", "a.png", error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->bbox, (BBox{1, 2, 3, 6}));
    EXPECT_EQ(files.reads["a.png"], 1);

    FramePtr missing = loadFrame(table, "cat", "gone.png", error);
    EXPECT_FALSE(missing);
    EXPECT_EQ(error, "cat/gone.png: No such file");  // the store's message, unchanged

    error.clear();
    EXPECT_FALSE(loadFrame(table, "cat", "bad.png", error));
    // Searching backwards from position 0 makes this a prefix test; the wording after the prefix
    // stays free.
    EXPECT_EQ(error.rfind("cat/bad.png: ", 0), 0u) << error;
}

}  // namespace
}  // namespace trundle
