/*
 * Tests the evaluator that turns a duration written as text into a number of ticks. A table of
 * expressions runs through evalTicks wrapped as JSON strings, each with its value or nullopt for
 * refused text. Separate tests cover JSON values that are not strings, and very deep nesting
 * through evalTicksText, which takes the bare text. Random parts count as 0.5, so the same text
 * gives the same result each time.
 */
#include "importer/ticks.h"

#include <gtest/gtest.h>

#include <optional>

namespace trundle {
namespace {

struct TickCase {
    const char* text;
    std::optional<double> ticks;
};

class EvalTicks : public ::testing::TestWithParam<TickCase> {};

// Compares doubles exactly, which works because the expected values in the table are whole numbers
// or sums of powers of two.
TEST_P(EvalTicks, ReadsTheGrammarAndNothingElse) {
    const TickCase& c = GetParam();
    EXPECT_EQ(evalTicks(Json(c.text)), c.ticks) << c.text;
}

// Traces: "${100+Math.random()*100}" is 100 + 0.5 * 100 = 150, and "2**3**2" groups from the
// right, 2**9 = 512. As in JavaScript, "-2**2" is a syntax error and "--5" is not a double minus,
// though "- -3" is 3. "10**400" overflows a double, and "1/0" has no finite value, so both are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvalTicks,
    ::testing::Values(TickCase{"50", 50}, TickCase{" 12.5 ", 12.5}, TickCase{".5", 0.5},
                      TickCase{"5.", 5}, TickCase{"${100+Math.random()*100}", 150},
                      TickCase{"${Math.random()*20+10}", 20}, TickCase{"  ${ 3 * (2 + 4) }  ", 18},
                      TickCase{"2**3**2", 512}, TickCase{"2*3**2", 18}, TickCase{"2**-1", 0.5},
                      TickCase{"-2**2", std::nullopt}, TickCase{"- -3", 3}, TickCase{"10/4", 2.5},
                      TickCase{"(((7)))", 7}, TickCase{"0.25*4", 1},
                      // rejected: outside the grammar, syntax errors, results not above 0
                      TickCase{"abc", std::nullopt}, TickCase{"1e3", std::nullopt},
                      TickCase{"0", std::nullopt}, TickCase{"-5", std::nullopt},
                      TickCase{"08", std::nullopt}, TickCase{"00.5", std::nullopt},
                      TickCase{"1++2", std::nullopt}, TickCase{"5--1", std::nullopt},
                      TickCase{"--5", std::nullopt}, TickCase{"1/0", std::nullopt},
                      TickCase{"", std::nullopt}, TickCase{"()", std::nullopt},
                      TickCase{"1 2", std::nullopt}, TickCase{"1.2.3", std::nullopt},
                      TickCase{"(1", std::nullopt}, TickCase{"2***3", std::nullopt},
                      TickCase{"2Math.random()", std::nullopt}, TickCase{"${5", std::nullopt},
                      TickCase{"10**400", std::nullopt}, TickCase{"Math.random()", 0.5}));

// The number 50 is refused although the text "50" is read, and an array is not unwrapped to reach
// the string in it.
TEST(EvalTicksValues, OnlyStringsAreRead) {
    EXPECT_EQ(evalTicks(Json(50)), std::nullopt);
    EXPECT_EQ(evalTicks(Json(nullptr)), std::nullopt);
    EXPECT_EQ(evalTicks(Json::array({"5"})), std::nullopt);
}

// Following 100000 brackets by recursion could exhaust the stack, so the parser needs a depth
// limit; 50 levels must still fit within it.
TEST(EvalTicksValues, DeepNestingIsRefusedNotFollowed) {
    std::string deep(100000, '(');
    deep += "1" + std::string(100000, ')');
    EXPECT_EQ(evalTicksText(deep), std::nullopt);
    EXPECT_EQ(evalTicksText(std::string(50, '(') + "1" + std::string(50, ')')), 1);
}

}  // namespace
}  // namespace trundle
