/*
 * Checks the conversion of a mascot pack, an actions XML plus a list of image names, into a
 * character document. Small helpers write the XML, and convert() wraps it in a complete pack and
 * fails the test if the conversion does. A usable Stand action is the one thing a pack must have,
 * so the shared STAND text goes in front of what a test is studying. The tables of cases fix the
 * arithmetic for frame rates, speeds and step lengths.
 */
#include "importer/convert.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

// <Action> with one pose per (image, duration, vx).
struct P {
    std::string image;
    double duration = 5;
    double vx = 0;
};
// Texts go into the XML unescaped, so names must not contain quotes or angle brackets. An empty
// border leaves out BorderType altogether, as for an action bound to no surface.
std::string act(const std::string& name, const std::vector<P>& poses,
                const std::string& type = "Stay", const std::string& border = "Floor",
                const std::string& extra = "") {
    std::string xml = "<Action Name=\"" + name + "\" Type=\"" + type + "\"" +
                      (border.empty() ? "" : " BorderType=\"" + border + "\"") + "><Animation>";
    for (const P& p : poses) {
        // The parser strips this leading slash, so the image has to be named without it to match
        // the list from frames().
        xml += "<Pose Image=\"/" + p.image + "\" Velocity=\"" + numberText(p.vx) +
               ",0\" Duration=\"" + numberText(p.duration) + "\"/>";
    }
    return xml + "</Animation>" + extra + "</Action>\n";
}
// With an empty duration the attribute is left out, and the step's length then depends on the
// action it names.
std::string ref(const std::string& name, const std::string& duration = "") {
    return "<ActionReference Name=\"" + name + "\"" +
           (duration.empty() ? "" : " Duration=\"" + duration + "\"") + "/>";
}
std::vector<std::string> frames(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("wimble" + std::to_string(i) + ".png");
    return out;
}

// A failed conversion is recorded with its error, and an empty result is returned so that the
// caller does not read an empty optional.
ConvertResult convert(const std::string& actions, int nFrames = 60) {
    std::string error;
    auto r = convertPack(
        {"Kitty", "<Mascot><ActionList>" + actions + "</ActionList></Mascot>", frames(nFrames)},
        error);
    EXPECT_TRUE(r) << error;
    return r ? *r : ConvertResult{};
}

const std::string STAND = act("Stand", {{"wimble1.png"}});

TEST(ConvertPack, MinimalPackGivesTheFixedLayoutAndWarnings) {
    ConvertResult r = convert(STAND);
    // The comparison is made on text and not on parsed JSON, so it also fixes the order of the
    // keys and the indentation.
    EXPECT_EQ(dumpJson(r.character, 2), R"({
  "generatedBy": {
    "importer": 5
  },
  "name": "Kitty",
  "size": 128,
  "facing": "left",
  "physics": {
    "gravity": 2000
  },
  "events": {
    "land": {
      "minFall": 100,
      "durationMs": 800
    }
  },
  "animations": {
    "idle": {
      "frames": [
        "wimble1.png"
      ],
      "fps": 1
    }
  },
  "behaviors": {
    "idle": {
      "label": "Quedarse quieto",
      "weight": 30,
      "minMs": 1500,
      "maxMs": 4000
    }
  }
})");
    // Missing optional actions do not stop the conversion. They are reported in this order, in
    // Spanish because no translator was passed.
    EXPECT_EQ(r.warnings,
              (std::vector<std::string>{
                  "no se encontró la acción (Walk): usará la imagen quieta",
                  "no se encontró la acción (Sit): usará la imagen quieta",
                  "no se encontró la acción (Falling): usará la imagen quieta",
                  "no se encontró la acción (Pinched/Resisting): usará la imagen quieta",
                  "no se encontró la acción (Bouncing): usará la imagen quieta"}));
}

TEST(ConvertPack, FailsWithoutAStandImageThatExists) {
    std::string error;
    // The action exists, but its image is not in the pack's list, which counts the same as having
    // no Stand.
    EXPECT_FALSE(convertPack({"K", act("Stand", {{"missing.png"}}), {"wimble1.png"}}, error));
    EXPECT_EQ(error, "el pack no tiene la acción \"Stand\" con una imagen que exista");
    Translate english = [](const std::string& key, const Json& vars) {
        return "EN:" + key + vars.dump();
    };
    EXPECT_FALSE(convertPack({"K", "<Action Name=\"Walk\"/>", {}}, error, english));
    EXPECT_EQ(error, "EN:imp.noStand{}");
}

struct FpsCase {
    std::vector<double> durations;
    double fps;
};
class Fps : public ::testing::TestWithParam<FpsCase> {};
TEST_P(Fps, IsTicksPerSecondOverTheAverageRoundedToATenth) {
    std::vector<P> poses;
    int i = 1;
    // Poses get different images because consecutive repeats are dropped, and a single remaining
    // frame would change the rate.
    for (double d : GetParam().durations)
        poses.push_back({"wimble" + std::to_string(i++) + ".png", d});
    ConvertResult r = convert(act("Stand", poses));
    EXPECT_EQ(r.character["animations"]["idle"]["fps"].get<double>(), GetParam().fps);
}
// There are 25 ticks in a second: {5, 5, 10} averages 6.67 ticks, and 25 / 6.67 = 3.75 rounds to
// 3.8. A single frame gives 1 whatever its duration. Durations of 0 count as one tick, hence 25.
// {1000, 1000} would round to 0 and is held at 0.1, and {5, -5} averages 0 and gives 1 instead of
// a division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, Fps,
                         ::testing::Values(FpsCase{{5, 5, 10}, 3.8}, FpsCase{{5}, 1},
                                           FpsCase{{2, 2}, 12.5}, FpsCase{{3, 3, 3}, 8.3},
                                           FpsCase{{4, 4}, 6.3}, FpsCase{{0, 0}, 25},
                                           FpsCase{{1000, 1000}, 0.1}, FpsCase{{5, -5}, 1}));

TEST(ConvertPack, FramesDropConsecutiveRepeatsAndRespectEachCap) {
    std::vector<P> many;
    // Sixty different images exceed the largest cap, 48, and convert() lists just as many, so none
    // is lost for being absent.
    for (int i = 1; i <= 60; ++i) many.push_back({"wimble" + std::to_string(i) + ".png"});
    ConvertResult r = convert(
        act("Stand",
            {{"wimble1.png"}, {"wimble1.png"}, {"wimble2.png"}, {"wimble1.png"}, {"gone.png"}}) +
        act("Walk", many, "Move") + act("Pinched", many) + act("Bouncing", many) +
        act("SitAndSpinHeadAction", many) + act("SitWithLegsUp", many));
    const Json& a = r.character["animations"];
    // The second wimble1.png goes because it repeats its neighbour; the last one stays because
    // wimble2.png lies between. gone.png is not in the pack.
    EXPECT_EQ(a["idle"]["frames"], Json({"wimble1.png", "wimble2.png", "wimble1.png"}));
    // climb has frames although this pack names no climbing action.
    struct Cap {
        const char* key;
        std::size_t frames;
    } caps[] = {{"walk", 8}, {"climb", 8},        {"grab", 6},
                {"land", 4}, {"sitSpinHead", 48}, {"sitLegsUp", 12}};
    for (const Cap& c : caps) EXPECT_EQ(a[c.key]["frames"].size(), c.frames) << c.key;
    // A behaviour that plays once has no minMs or maxMs, since its animation sets the length.
    EXPECT_EQ(r.character["behaviors"]["sitSpinHead"],
              Json::parse(R"({"label":"Sentarse girando la cabeza","weight":4,"once":true})"));
}

struct MotionCase {
    std::string actions;
    std::string facing;
    Json walk, follow, climb;  // speeds, null when the behaviour is absent
};
class Motion : public ::testing::TestWithParam<MotionCase> {};
TEST_P(Motion, FacingAndSpeedsFollowTheFirstPoses) {
    const MotionCase& c = GetParam();
    ConvertResult r = convert(STAND + c.actions);
    const Json& b = r.character["behaviors"];
    EXPECT_EQ(r.character["facing"], c.facing);
    // An absent behaviour must be tested for first, because reading a missing key from a const
    // Json is not allowed.
    auto speed = [&](const char* name) {
        return b.contains(name) ? b[name]["speed"] : Json(nullptr);
    };
    EXPECT_EQ(speed("walk"), c.walk);
    EXPECT_EQ(speed("follow"), c.follow);
    EXPECT_EQ(speed("climb"), c.climb);
}
// Speed is the velocity per tick times 25, without its sign: -2 gives 50 facing left and 3 gives
// 75 facing right. Climbing is 1.2 times the rounded walking speed: 0.5 gives 12.5, rounded to 13,
// and 13 * 1.2 = 15.6 gives 16. A Walk that does not move falls back to 50. Run sets follow but
// not the facing, so -4 gives 100 while Walk keeps it right. Dash alone gives no walk or climb.
INSTANTIATE_TEST_SUITE_P(
    Cases, Motion,
    ::testing::Values(MotionCase{act("Walk", {{"wimble2.png", 5, -2}}, "Move"), "left", 50, 50, 60},
                      MotionCase{act("Walk", {{"wimble2.png", 5, 3}}, "Move"), "right", 75, 75, 90},
                      MotionCase{act("Walk", {{"wimble2.png", 5, 0}}, "Move"), "left", 50, 100, 60},
                      MotionCase{act("Walk", {{"wimble2.png", 5, 0.5}}, "Move") +
                                     act("Run", {{"wimble3.png", 5, -4}}, "Move"),
                                 "right", 13, 100, 16},
                      MotionCase{act("Dash", {{"wimble3.png", 5, 0}}, "Move"), "left", nullptr, 50,
                                 nullptr}));

TEST(ConvertPack, StandardRowsWallAnchorsAndSitLookMouse) {
    ConvertResult r =
        convert(STAND + act("Sit", {{"wimble2.png"}}) + act("SitAndLookUp", {{"wimble3.png"}}) +
                "<Action Name=\"SitAndLookAtMouse\" Type=\"Embedded\"/>" +
                act("Creep", {{"wimble4.png", 2, 1}, {"wimble5.png", 2, 0}}, "Move") +
                act("Divide1", {{"wimble6.png"}}) +
                "<Action Name=\"GrabWall\"><Animation><Pose Image=\"/wimble7.png\" "
                "ImageAnchor=\"64,128\"/></Animation></Action>");
    const Json& b = r.character["behaviors"];
    // Creep moves 1 and then 0, which averages 0.5 per tick, so its speed is 0.5 * 25 = 12.5,
    // rounded to 13.
    EXPECT_EQ(
        b["crawl"],
        Json::parse(R"({"label":"Arrastrarse","weight":3,"minMs":2000,"maxMs":5000,"speed":13})"));
    EXPECT_EQ(
        b["split"],
        Json::parse(R"({"label":"Dividirse en dos","weight":0,"once":true,"spawnCopy":true})"));
    // The Embedded action has no poses of its own, so this behaviour borrows the images of sit and
    // sitLookUp.
    EXPECT_EQ(b["sitLookMouse"],
              Json::parse(R"({"label":"Sentarse y mirar al ratón","animation":"sit",
        "lookUp":"sitLookUp","faceMouse":true,"weight":3,"minMs":3000,"maxMs":8000})"));
    EXPECT_EQ(r.character["animations"]["wall"]["anchor"], Json({64, 128}));
    std::vector<std::string> order;
    for (const auto& [k, _] : b.items()) order.push_back(k);
    // sitLookMouse comes last although its action stands before Creep in the XML, so the order of
    // the behaviours is not simply that of the pack.
    EXPECT_EQ(order, (std::vector<std::string>{"idle", "sit", "sitLookUp", "crawl", "split",
                                               "sitLookMouse"}));
}

TEST(ConvertPack, ExtrasStopAtTwentyFourAndLeaveNoRoomForSequences) {
    std::string actions = STAND;
    // Odd numbers become Move actions, which get a time range and a speed of 2 * 25 = 50; even
    // ones become Animate actions, which play once.
    for (int i = 1; i <= 30; ++i)
        actions +=
            act("Custom" + std::to_string(i), {{"wimble2.png", 5, 2}}, i % 2 ? "Move" : "Animate");
    // The sequence's one step names an action beyond the limit of 24, and the extras have already
    // taken all the places.
    actions += "<Action Name=\"Combo\" Type=\"Sequence\">" + ref("Custom30") + "</Action>";
    ConvertResult r = convert(actions);
    const Json& b = r.character["behaviors"];
    EXPECT_TRUE(b.contains("extra24"));
    EXPECT_FALSE(b.contains("extra25"));
    EXPECT_EQ(b["extra24"]["label"], "Custom24");
    EXPECT_EQ(
        b["extra1"],
        Json::parse(R"({"label":"Custom1","weight":0,"minMs":3000,"maxMs":6000,"speed":50})"));
    EXPECT_EQ(b["extra2"], Json::parse(R"({"label":"Custom2","weight":0,"once":true})"));
    // rfind with position 0 looks at the start of the key alone, so this is a prefix test.
    for (const auto& [k, _] : b.items()) EXPECT_NE(k.rfind("seq", 0), 0u) << k;
}

struct SeqCase {
    std::string name;
    std::string refs;
    Json steps;  // null when no sequence behaviour is expected
};
// A sequence is kept if it uses at least one action outside the standard set and its steps can all
// be played. One wall, window or missing step drops the whole sequence, not just that step.
class Sequences : public ::testing::TestWithParam<SeqCase> {};
TEST_P(Sequences, NeedCustomMaterialAndPlayableSteps) {
    const SeqCase& c = GetParam();
    // Wave and Stroll are the custom actions and become extra1 and extra2, the names the expected
    // steps use. Cling needs a wall and FallWithIe a window.
    ConvertResult r = convert(STAND + act("Walk", {{"wimble2.png", 5, 2}}, "Move") +
                              act("Wave", {{"wimble3.png", 3}, {"wimble4.png", 4}}, "Animate") +
                              act("Stroll", {{"wimble5.png", 5, 1}}, "Move", "") +
                              act("Cling", {{"wimble6.png"}}, "Stay", "Wall") +
                              act("FallWithIe", {{"wimble7.png"}}) +
                              "<Action Name=\"Combo\" Type=\"Sequence\">" + c.refs + "</Action>");
    const Json& b = r.character["behaviors"];
    // Stays null when no key starts with seq, which is what the rejected cases expect.
    Json found = nullptr;
    for (const auto& [k, v] : b.items())
        if (k.rfind("seq", 0) == 0) found = v["steps"];
    EXPECT_EQ(found, c.steps) << c.name;
}
// A tick is 40 ms, and a step is held between 300 and 20000 ms. Wave lasts 3 + 4 ticks, 280 ms,
// and is raised to 300, as are the 5 ticks (200 ms) of Stand. Walk's 1000 ticks would be 40000 ms
// and are cut to 20000. "${10*2}" is 20 ticks, 800 ms. Stroll gives no duration and, being a Move,
// gets 3000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sequences,
    ::testing::Values(
        SeqCase{"handledOnly", ref("Stand") + ref("Walk"), nullptr},
        SeqCase{"custom", ref("Wave") + ref("Stand", "5") + ref("Stroll") + ref("Walk", "1000"),
                Json::parse(R"([{"animation":"extra1","ms":300},{"animation":"idle","ms":300},
                   {"animation":"extra2","ms":3000,"speed":25},{"animation":"walk","ms":20000,"speed":50}])")},
        SeqCase{"wallStep", ref("Wave") + ref("Cling"), nullptr},
        SeqCase{"windowStep", ref("Wave") + ref("FallWithIe"), nullptr},
        SeqCase{"missingStep", ref("Wave") + ref("Nowhere"), nullptr},
        SeqCase{
            "animateSum", ref("Wave", "") + ref("Wave", "${10*2}"),
            Json::parse(R"([{"animation":"extra1","ms":300},{"animation":"extra1","ms":800}])")}),
    [](const auto& info) { return info.param.name; });

TEST(ConvertPack, WindowActionsAreNeverImported) {
    struct Case {
        const char* name;
        bool window;
    } cases[] = {{"FallWithIe", true}, {"ThrowIE", true}, {"JumpFromIeTop", true},
                 {"Ie", true},         {"IeTop", true},   {"Piece", false},
                 {"Ier", false},       {"xIex", false},   {"WalkIeland", false}};
    // The names that match have Ie or IE at the end or before a capital letter. In Ier, xIex and
    // WalkIeland a small letter follows, and Piece has a small i.
    for (const Case& c : cases) EXPECT_EQ(isWindowAction(c.name), c.window) << c.name;
    ConvertResult r =
        convert(STAND + act("ThrowIE", {{"wimble2.png"}}) + act("Piece", {{"wimble3.png"}}));
    // The skipped window action uses up no number, so Piece becomes extra1 and not extra2.
    EXPECT_EQ(r.character["behaviors"]["extra1"]["label"], "Piece");
    EXPECT_FALSE(r.character["behaviors"].contains("extra2"));
}

TEST(LooksLikeOldImport, JudgesByKeysAndMarker) {
    struct Case {
        const char* doc;
        bool old;
    } cases[] = {
        {R"({"animations":{"idle":{},"walk":{},"land":{}},"behaviors":{"idle":{},"climb":{}}})",
         true},
        {R"({"animations":{"idle":{}}})", true},
        {R"({"generatedBy":{"importer":4},"animations":{"idle":{}}})", false},
        {R"({"animations":{"idle":{},"run":{}}})", false},
        {R"({"animations":{"idle":{}},"behaviors":{"idle":{},"land":{}}})", false},
        {R"({"animations":{}})", false},
        {R"([1])", false},
    };
    // Without a marker, a document counts as old when its keys are all among the known ones. The
    // two lists differ: land passes as an animation but not as a behaviour. A generatedBy marker
    // rules it out even with the lower number 4, and so do empty animations or a document that is
    // not an object.
    for (const Case& c : cases) EXPECT_EQ(looksLikeOldImport(Json::parse(c.doc)), c.old) << c.doc;
}

}  // namespace
}  // namespace trundle
