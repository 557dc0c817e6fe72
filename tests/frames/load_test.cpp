/*
 * Runs loadCharacter from start to end against in-memory files: it reads character.json through
 * the command table, decodes the frames listed there, squares them and caps the size. A file named
 * several times must be read once and give one shared frame. A failure in the document or in one
 * frame must yield no character, with the reason in the error string.
 */
#include "character/frames.h"
#include "png_fixture.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using testing::encodePng;
using testing::FakeFiles;
using testing::Image;
using testing::Rgba;

constexpr Rgba SOLID{10, 200, 30, 255};

// GoogleTest builds a new fixture for each test, so files, read counts and error start empty. The
// registered command keeps a pointer to files, which is declared before table and so outlives it.
class LoadCharacter : public ::testing::Test {
  protected:
    void SetUp() override { files.registerIn(table); }
    std::optional<Character> load() { return loadCharacter(table, "cat", error); }

    FakeFiles files;
    CommandTable table;
    std::string error;
};

TEST_F(LoadCharacter, SharedFileIsReadOnceAndMovedOnce) {
    files.put("character.json", std::string(R"({"size": 128, "animations": {
        "idle": {"frames": ["a.png", "a.png"], "fps": 2},
        "walk": {"frames": ["a.png", "b.png"]},
        "sit":  {"frames": ["b.png"]}}})"));
    files.put("a.png", encodePng(Image(64, 64, SOLID)));
    files.put("b.png", encodePng(Image(96, 128, SOLID)));

    auto c = load();
    ASSERT_TRUE(c) << error;
    // Comparing the whole map also shows that no other file was asked for.
    EXPECT_EQ(files.reads,
              (std::map<std::string, int>{{"a.png", 1}, {"b.png", 1}, {"character.json", 1}}));

    const Animation* idle = c->animation("idle");
    const Animation* walk = c->animation("walk");
    const Animation* sit = c->animation("sit");
    ASSERT_TRUE(idle && walk && sit);
    ASSERT_EQ(idle->frames.size(), 2u);
    ASSERT_EQ(walk->frames.size(), 2u);
    // Shared pointers compare by address, so these check for the very same frame, not just equal
    // pixels.
    EXPECT_EQ(idle->frames[0], idle->frames[1]);
    EXPECT_EQ(idle->frames[0], walk->frames[0]);
    EXPECT_EQ(walk->frames[1], sit->frames[0]);
    EXPECT_NE(walk->frames[0], walk->frames[1]);
    EXPECT_EQ(idle->fps, 2);

    EXPECT_EQ(idle->frames[0]->bbox, (BBox{32, 64, 96, 128}));  // moved once, not twice
    EXPECT_EQ(sit->frames[0]->bbox, (BBox{16, 0, 112, 128}));
    // Squared: 128 x 128 / 64 = 256. Cap with a 64 x 64 figure on a 128 side:
    // min(1.6 x 256, 88 x 128 / 64, 120 x 128 / 64, 170 x 128 / 64) = 176.
    EXPECT_EQ(c->size, 176);
    EXPECT_EQ(c->id, "cat");
}

TEST_F(LoadCharacter, ByteOrderMarkAndBadBytesInTheDocument) {
    files.put("character.json", std::string("\xEF\xBB\xBF{\"name\": \"Gato \xFF\", \"animations\": "
                                            "{\"idle\": {\"frames\": [\"a.png\"]}}}"));
    files.put("a.png", encodePng(Image(128, 128, SOLID)));
    auto c = load();
    ASSERT_TRUE(c) << error;
    // The byte 0xFF is not valid UTF-8 and comes out as U+FFFD, while the leading mark is skipped.
    EXPECT_EQ(c->name, "Gato \xEF\xBF\xBD");
    // The document gives no size, so a default applies; the figure fills the 128 frame and the cap
    // sets 88 x 128 / 128 = 88.
    EXPECT_EQ(c->size, 88);
}

TEST_F(LoadCharacter, AnyFailureFailsTheWholeLoad) {
    const std::string twoFrames =
        R"({"animations": {"idle": {"frames": ["a.png"]}, "walk": {"frames": ["b.png"]}}})";
    struct Case {
        const char* name;
        std::optional<std::string> json;
        bool goodA, goodB;
        std::string expected;  // the message, or its start
    };
    const Case cases[] = {
        {"no document", std::nullopt, true, true, "cat/character.json: No such file"},
        {"invalid JSON", std::string("{\"animations\":"), true, true, ""},
        {"no idle", std::string(R"({"animations": {"walk": {"frames": ["b.png"]}}})"), true, true,
         "falta la animación \"idle\" (con al menos una imagen en \"frames\")"},
        {"idle frames as text", std::string(R"({"animations": {"idle": {"frames": "a.png"}}})"),
         true, true, "falta la animación \"idle\" (con al menos una imagen en \"frames\")"},
        {"missing frame", twoFrames, true, false, "cat/b.png: No such file"},
        {"undecodable frame", twoFrames, false, true, "cat/a.png: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the maps are emptied by hand; the command reads the same
        // object and needs no second registration.
        files.files.clear();
        files.reads.clear();
        error.clear();
        if (c.json) files.put("character.json", *c.json);
        files.put("a.png", c.goodA ? encodePng(Image(8, 8, SOLID)) : Bytes{'x'});
        if (c.goodB) files.put("b.png", encodePng(Image(8, 8, SOLID)));

        EXPECT_FALSE(load().has_value());
        EXPECT_FALSE(error.empty());
        // An empty expected text matches whatever the message is, which leaves the wording open in
        // the invalid JSON case.
        EXPECT_EQ(error.substr(0, c.expected.size()), c.expected);
        for (const auto& [file, n] : files.reads) EXPECT_EQ(n, 1) << file;  // nothing retried
    }
}

}  // namespace
}  // namespace trundle
