/*
 * Checks the number rules of the JSON helpers and the UTF-16 and UTF-8 handling of the text
 * helpers, each on small literal values.
 */
#include "core/json.h"
#include "core/text.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

TEST(JsonConventions, IntegersRecordsAndNumberText) {
    EXPECT_TRUE(isInteger(Json(5)));
    EXPECT_TRUE(isInteger(Json(5.0)));
    EXPECT_FALSE(isInteger(Json(5.5)));
    EXPECT_FALSE(isInteger(Json("5")));
    EXPECT_TRUE(isRecord(Json::object()));
    EXPECT_FALSE(isRecord(Json::array()));
    EXPECT_FALSE(isRecord(Json()));
    EXPECT_EQ(numberText(3.0), "3");
    EXPECT_EQ(numberText(0.5), "0.5");
    EXPECT_EQ(numberText(0.1 + 0.2), "0.30000000000000004");
    // Whole doubles lose their fraction at every depth: 1.0 becomes 1 and -0.0 becomes 0.
    EXPECT_EQ(dumpJson(Json::parse(R"({"a":[1.0,2.5,{"b":-0.0}]})")), R"({"a":[1,2.5,{"b":0}]})");
}

TEST(Text, Utf16LengthsAndPrefixes) {
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("\xc3\xa9"), 1u);          // é
    EXPECT_EQ(utf16Length("\xf0\x9f\x98\x80"), 2u);  // an emoji is a surrogate pair
    // "a" takes one unit and the emoji two, so a limit of 2 would split the pair and the emoji is
    // left out; 3 fits both. The literal is cut before "b" because \x80b would read as one escape.
    EXPECT_EQ(utf16Prefix("a\xf0\x9f\x98\x80"
                          "b",
                          2),
              "a");
    EXPECT_EQ(utf16Prefix("a\xf0\x9f\x98\x80"
                          "b",
                          3),
              "a\xf0\x9f\x98\x80");
    EXPECT_EQ(trimSpace("  \xc2\xa0hola \t"), "hola");
    EXPECT_TRUE(isValidUtf8("\xc3\xa9"));
    EXPECT_FALSE(isValidUtf8("\xe9"));
    EXPECT_EQ(toValidUtf8("a\xe9"
                          "b"),
              "a\xef\xbf\xbd"
              "b");
}

}  // namespace
}  // namespace trundle
