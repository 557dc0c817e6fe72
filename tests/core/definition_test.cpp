/*
 * Pins down how the text of a character definition becomes usable data, in two stages.
 * parseAndNormalize takes an id and the text, and gives back either a document with its gaps
 * filled or nothing plus a message. readCharacter then turns such a document into a typed
 * Character. The first stage fills in what is absent and lets values of the wrong type through, so
 * the second has to cope with those. The tests share no state.
 */
#include "character/definition.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

// Gives a null Json when the text is refused, so a test can check a refusal and its message
// together.
Json normalized(const std::string& text, std::string* error = nullptr) {
    std::string err;
    auto doc = parseAndNormalize("kit", text, err);
    if (error) *error = err;
    return doc ? *doc : Json();
}

// The id comes from the argument, not the text: "other" is replaced by "kit", which also serves as
// the missing name.
TEST(Normalize, MinimalDocumentGetsEveryDefault) {
    Json doc = normalized(R"({"id":"other","animations":{"idle":{"frames":["a.png"]}}})");
    EXPECT_EQ(doc["id"], "kit");
    EXPECT_EQ(doc["name"], "kit");
    EXPECT_EQ(doc["size"], 128);
    EXPECT_EQ(doc["facing"], "right");
    EXPECT_EQ(doc["physics"]["gravity"], 2000);
    EXPECT_EQ(doc["animations"]["idle"]["fps"], 1);
    EXPECT_EQ(doc["behaviors"].dump(),
              R"({"idle":{"label":"Quedarse quieto","weight":1,"minMs":2000,"maxMs":5000}})");
}

TEST(Normalize, PresentValuesStayAsTheyAre) {
    Json doc = normalized(
        R"({"name":"","facing":"up","size":"big","behaviors":{},"physics":{"gravity":10},
            "animations":{"idle":{"frames":["a.png"],"fps":"fast"},"walk":{"frames":["b.png"],"fps":null}}})");
    EXPECT_EQ(doc["name"], "");
    EXPECT_EQ(doc["facing"], "up");
    EXPECT_EQ(doc["size"], "big");
    EXPECT_TRUE(doc["behaviors"].empty());
    EXPECT_EQ(doc["physics"]["gravity"], 10);
    EXPECT_EQ(doc["animations"]["idle"]["fps"], "fast");
    // A null fps counts as absent and becomes 1, while the string "fast" above is kept.
    EXPECT_EQ(doc["animations"]["walk"]["fps"], 1);

    EXPECT_EQ(normalized(R"({"name":null,"animations":{"idle":{"frames":["a.png"]}}})")["name"],
              "kit");
}

TEST(Normalize, RejectionsCarryTheirMessages) {
    // An empty array also ends in this message: it passes the object test and fails only for want
    // of "idle".
    const std::string noIdle =
        "falta la animación \"idle\" (con al menos una imagen en \"frames\")";
    struct Case {
        const char* text;
        std::string message;
    } cases[] = {
        {"null", "character.json no es un objeto"},
        {"42", "character.json no es un objeto"},
        {"\"x\"", "character.json no es un objeto"},
        {"[]", noIdle},
        {"{}", noIdle},
        {R"({"animations":{"idle":{"frames":[]}}})", noIdle},
        {R"({"animations":{"idle":{}}})", noIdle},
        {R"({"animations":{"walk":{"frames":["a.png"]}}})", noIdle},
    };
    for (const auto& c : cases) {
        std::string error;
        Json doc = normalized(c.text, &error);
        EXPECT_TRUE(doc.is_null()) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    std::string error;
    normalized("{nope", &error);
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

TEST(ReadCharacter, WrongTypesReadAsAbsent) {
    Json doc = normalized(R"({
        "size": 96, "facing": "left",
        "events": {"land": {"minFall": 120, "durationMs": "long"}},
        "animations": {"idle": {"frames": ["a.png", 7, "b.png"], "fps": 4},
                       "walk": {"frames": "c.png"}, "sit": {"frames": ["s.png"], "fps": -2}},
        "behaviors": {
            "walk": {"weight": "3", "speed": 40, "minMs": 100},
            "nap": {"label": "Dormir", "weight": -2, "animation": "sit", "once": "yes",
                    "steps": [{"animation": "sit", "ms": 0}, {"animation": "idle", "ms": 500, "speed": 10}, 3]},
            "broken": 5
        },
        "generatedBy": {"importer": 5}
    })");
    Character c = readCharacter(doc);
    EXPECT_EQ(c.size, 96);
    EXPECT_EQ(c.facing, "left");
    // One bad field drops the whole event: minFall is a good number, but durationMs is a string.
    EXPECT_FALSE(c.land.has_value());
    ASSERT_EQ(c.animations.size(), 2u);  // walk's frames are not a list
    // The 7 between the two names is skipped and the order of the rest is kept.
    EXPECT_EQ(c.animations[0].files, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(c.animations[0].fps, 4);
    // Index 1 is "sit", since "walk" was dropped; its fps of -2 reads as 1.
    EXPECT_EQ(c.animations[1].fps, 1);
    ASSERT_EQ(c.behaviors.size(), 2u);
    const Behavior* walk = c.behavior("walk");
    // The string "3" is not converted to a number; it gives 0, as the negative weight of "nap"
    // does.
    EXPECT_EQ(walk->weight, 0);
    EXPECT_EQ(walk->speed, 40);
    EXPECT_EQ(walk->minMs, 100);
    EXPECT_EQ(walk->maxMs, 5000);
    const Behavior* nap = c.behavior("nap");
    EXPECT_EQ(nap->label, "Dormir");
    EXPECT_EQ(nap->weight, 0);
    EXPECT_FALSE(nap->once);
    // The bare 3 in the list is not a step and is dropped.
    ASSERT_EQ(nap->steps.size(), 2u);
    // An ms of 0 gives a step of 1000, yet totalMs stays 0.
    EXPECT_EQ(nap->steps[0].ms, 1000);
    EXPECT_EQ(nap->steps[0].totalMs, 0);
    EXPECT_EQ(nap->steps[1].speed, 10);
    EXPECT_EQ(c.importer, 5);
}

// Found by fuzzing: a number too large for a double made the parser throw past its caller.
TEST(Normalize, ANumberBeyondADoubleIsARefusalNotACrash) {
    std::string error;
    // The largest double is about 1.8e308, so 2.5e400 cannot be held.
    EXPECT_FALSE(parseAndNormalize(
        "c", R"({"size": 2.5e400, "animations": {"idle": {"frames": ["a.png"]}}})", error));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
}

}  // namespace
}  // namespace trundle
