/*
 * Checks the way from a pack's actions XML to action records. A forgiving scanner turns tags into
 * a tree, Japanese names are mapped to the English ones, and the parser collects named actions
 * with their poses and references. Much of the input is damaged on purpose, because one bad
 * attribute or tag should cost as little as possible of the rest. The order of the records matters
 * too, and the tests compare it.
 */
#include "importer/actions.h"
#include "importer/xml_tree.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

TEST(ParseXmlTree, ScansTagsForgivingly) {
    // The prolog and the comment, including the tag inside it, leave no nodes, so the root holds
    // just a, f and g. The stray </whatever> does no harm: f still lands beside a and not inside
    // it.
    TagNode root = parseXmlTree(
        "<?xml version=\"1.0\"?><!-- <Skip/> --><a x=\"1\" y = \"two words\" x=\"3\" z='no'>text"
        "<b v=\"a>b\"/><c>< d><e/></whatever></a><f/><g><h>");
    ASSERT_EQ(root.tag, "#root");
    ASSERT_EQ(root.children.size(), 3u);
    const TagNode& a = root.children[0];
    EXPECT_EQ(a.tag, "a");
    // The repeated x keeps its last value, spaces around the equals sign are accepted, and z is
    // missing because its value is in single quotes.
    EXPECT_EQ(a.attrs, (std::map<std::string, std::string>{{"x", "3"}, {"y", "two words"}}));
    ASSERT_EQ(a.children.size(), 2u);
    EXPECT_EQ(a.children[0].tag, "b");
    // A > inside quotes does not end the tag.
    EXPECT_EQ(*a.children[0].attr("v"), "a>b");
    EXPECT_EQ(a.children[1].tag, "c");
    ASSERT_EQ(a.children[1].children.size(), 1u);  // "< d>" is text, <e/> nests in c
    EXPECT_EQ(root.children[1].tag, "f");
    EXPECT_EQ(root.children[2].children[0].tag, "h");  // unclosed elements stay open
}

TEST(ParseXmlTree, KeepsRawValuesAndNonAsciiNames) {
    // The quote opened in x is never closed, so its tag has no end and gives no node. Entities are
    // not decoded: &amp; stays as written.
    TagNode root = parseXmlTree("<動作 名前=\"立つ\" a=\"&amp;\"/><x a=\"unclosed></x>");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].tag, "動作");
    EXPECT_EQ(*root.children[0].attr("名前"), "立つ");
    EXPECT_EQ(*root.children[0].attr("a"), "&amp;");
}

TEST(TranslateJapanese, LeavesEnglishAloneAndMapsTokensAndNames) {
    // One English Action tag is enough to leave the whole text as it is, even with Japanese
    // attribute names and values in it.
    std::string english = "<Action Name=\"立つ\" 種類=\"静止\"/>";
    EXPECT_EQ(translateJapanese(english), english);
    // Tags, attribute names and known values are all replaced, the action names among them, so
    // that references still match the actions they name.
    EXPECT_EQ(translateJapanese(
                  "<動作 名前=\"立つ\" 種類=\"静止\" 枠=\"地面\"><動作参照 名前=\"座って見上げる\" "
                  "長さ=\"50\"/></動作>"),
              "<Action Name=\"Stand\" Type=\"Stay\" BorderType=\"Floor\"><ActionReference "
              "Name=\"SitAndLookUp\" Duration=\"50\"/></Action>");
}

TEST(ParseActions, ReadsPosesReferencesAndBlocks) {
    // Walk is written twice, Inner sits inside another action and Wrapped inside an unknown
    // element, to show which actions are collected and where.
    ActionMap map = parseActions(R"(<Mascot><ActionList>
      <Action Name="Walk" Type="Move" BorderType="Floor">
        <Animation Condition="x"><Pose Image="/c.png"/></Animation>
        <Animation><Pose Image="/a.png" ImageAnchor="64,128" Velocity="-2,1" Duration="4"/>
                   <Pose Image="b.png" Velocity=" 3 " Duration="0"/><Pose Velocity="1,1"/>
                   <Pose Image="/d.png" Velocity="x,2" Duration="abc" ImageAnchor="1,2,3"/></Animation>
        <Action Name="Inner"/>
      </Action>
      <Action Name="OnlyCond"><Animation Condition="c"><Pose Image="/e.png" Duration=""/></Animation></Action>
      <Action Name="Seq" Type="Sequence"><ActionReference Name="Walk" Duration="${1+2}"/>
        <ActionReference Name="OnlyCond" Duration="bad"/><ActionReference/></Action>
      <Wrapper><Action Name="Wrapped"/></Wrapper>
      <Action Name="Walk" Type="Stay"/>
    </ActionList></Mascot>)");
    std::vector<std::string> names;
    for (const auto& [name, _] : map.entries()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Walk", "OnlyCond", "Seq", "Wrapped"}));
    EXPECT_EQ(map.find("Walk")->type, "Stay");  // the later record wins, the place stays
    EXPECT_TRUE(map.find("Walk")->poses.empty());

    // The first Walk again, on its own, because in the map above the later record has replaced its
    // poses.
    ActionMap first = parseActions(R"(<Action Name="Walk" Type="Move" BorderType="Floor">
        <Animation Condition="x"><Pose Image="/c.png"/></Animation>
        <Animation><Pose Image="/a.png" ImageAnchor="64,128" Velocity="-2,1" Duration="4"/>
        <Pose Image="b.png" Velocity=" 3 " Duration="0"/><Pose Velocity="1,1"/>
        <Pose Image="/d.png" Velocity="x,2" Duration="abc" ImageAnchor="1,2,3"/></Animation></Action>)");
    const ActionRecord* walk = first.find("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->border, "Floor");
    // Five poses are written and three remain: c.png is in a block with a Condition, which gives
    // way to the block without one, and another pose has no image.
    ASSERT_EQ(walk->poses.size(), 3u);
    EXPECT_EQ(walk->poses[0].image, "a.png");
    EXPECT_EQ(walk->poses[0].vx, -2);
    EXPECT_EQ(walk->poses[0].vy, 1);
    EXPECT_EQ(walk->poses[0].duration, 4);
    EXPECT_EQ(walk->poses[0].anchor, std::make_pair(64.0, 128.0));
    EXPECT_EQ(walk->poses[1].image, "b.png");
    // Spaces around the number are ignored, and the missing second part of " 3 " reads as 0.
    EXPECT_EQ(walk->poses[1].vx, 3);
    EXPECT_EQ(walk->poses[1].vy, 0);
    // A duration of 0 is raised to 1, and unreadable text such as "abc" below gives 1 as well.
    EXPECT_EQ(walk->poses[1].duration, 1);
    // The two parts are read separately: in "x,2" the bad x becomes 0 and the 2 is kept.
    EXPECT_EQ(walk->poses[2].vx, 0);
    EXPECT_EQ(walk->poses[2].vy, 2);
    EXPECT_EQ(walk->poses[2].duration, 1);
    // An anchor needs exactly two numbers; "1,2,3" leaves it unset.
    EXPECT_FALSE(walk->poses[2].anchor);

    EXPECT_EQ(map.find("OnlyCond")->poses.at(0).image,
              "e.png");  // a block with Condition still serves
    const ActionRecord* seq = map.find("Seq");
    // The third reference has no name and is dropped. A duration may be a formula, so "${1+2}"
    // gives 3, while "bad" leaves the ticks unset but keeps the reference.
    ASSERT_EQ(seq->refs.size(), 2u);
    EXPECT_EQ(seq->refs[0].ticks, 3);
    EXPECT_EQ(seq->refs[1].ticks, std::nullopt);
    EXPECT_FALSE(map.has("Inner"));  // nothing inside an Action is searched
}

TEST(ParseActions, JapaneseReferenceBecomesStand) {
    ActionMap map = parseActions(
        "<動作リスト><動作 名前=\"座る\" 種類=\"複合\"><動作参照 名前=\"立つ\" "
        "長さ=\"50\"/></動作></動作リスト>");
    const ActionRecord* sit = map.find("Sit");
    ASSERT_NE(sit, nullptr);
    EXPECT_EQ(sit->type, "Sequence");
    ASSERT_EQ(sit->refs.size(), 1u);
    EXPECT_EQ(sit->refs[0].name, "Stand");
    EXPECT_EQ(sit->refs[0].ticks, 50);
}

TEST(ReadNumber, IsLenient) {
    // Empty text counts as 0, but text that is not a number gives none. So does 1e999, which is
    // too large for a double, and hexadecimal is not accepted.
    EXPECT_EQ(readNumber(" 2.5 "), 2.5);
    EXPECT_EQ(readNumber(""), 0);
    EXPECT_EQ(readNumber("-3"), -3);
    EXPECT_EQ(readNumber("1e2"), 100);
    EXPECT_EQ(readNumber("abc"), std::nullopt);
    EXPECT_EQ(readNumber("1e999"), std::nullopt);
    EXPECT_EQ(readNumber("0x10"), std::nullopt);
}

}  // namespace
}  // namespace trundle

namespace trundle {
namespace {

// Velocity parts once pointed into a temporary copy of the attribute; long values (beyond any
// small-string buffer) and a missing attribute must both read right.
TEST(ActionsVelocity, ReadsLongAndMissingVelocities) {
    std::string poses;
    for (int i = 0; i < 20; ++i)
        poses +=
            "<Pose Image=\"/a.png\" Duration=\"2\" Velocity=\""
            "   -12.50000000000000000000000000000000 ,     7.250000000000000000000000000000000   "
            "\"/><Pose Image=\"/b.png\"/>";
    ActionMap map = parseActions("<Action Name=\"Walk\" Type=\"Move\"><Animation>" + poses +
                                 "</Animation></Action>");
    const ActionRecord* walk = map.find("Walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->poses.size(), 40u);
    // Poses alternate, so an even index has the long velocity and the odd one after it has no
    // Velocity attribute.
    for (std::size_t i = 0; i < walk->poses.size(); i += 2) {
        EXPECT_EQ(walk->poses[i].vx, -12.5);
        EXPECT_EQ(walk->poses[i].vy, 7.25);
        EXPECT_EQ(walk->poses[i + 1].vx, 0);
        EXPECT_EQ(walk->poses[i + 1].vy, 0);
    }
}

}  // namespace
}  // namespace trundle
