/*
 * Checks how text becomes a number, how a number is rounded to an integer, and how an integer
 * becomes text. The reading rules sit in one table, each row run as a test of its own through the
 * fixture below. Rounding and printing are plain tests that call the platform functions directly,
 * so no state passes from one test to another.
 */
#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include "platform/core/fatal_error.h"

namespace {

struct NumberCase {
  const char* text;
  double value;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing row would be
// shown as the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToNumberRules : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberRules, ReadsAsTheGamesBasicDoes) {
  EXPECT_DOUBLE_EQ(platform::TextToNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Reading stops at the first character that does not fit, so 12a3 gives 12 and a lone sign gives
// 0. Blanks are skipped even between digits. Hexadecimal wraps to a signed 16-bit value: &HFFFF is
// 65535 - 65536 = -1.
INSTANTIATE_TEST_SUITE_P(Table, TextToNumberRules,
                         ::testing::Values(NumberCase{"0", 0}, NumberCase{"-1", -1}, NumberCase{"ab", 0},
                                           NumberCase{"3", 3}, NumberCase{"03", 3}, NumberCase{".6", 0.6},
                                           NumberCase{".4", 0.4}, NumberCase{"2.5", 2.5}, NumberCase{"&H1F", 31},
                                           NumberCase{"&h1f", 31}, NumberCase{"&O17", 15}, NumberCase{"&17", 15},
                                           NumberCase{"1E2", 100}, NumberCase{" 1 2", 12}, NumberCase{"1D1", 10},
                                           NumberCase{"\t\n 7x", 7}, NumberCase{"12a3", 12}, NumberCase{"", 0},
                                           NumberCase{"-", 0}, NumberCase{"1e", 1}, NumberCase{"1.2.3", 1.2},
                                           NumberCase{"+4", 4}, NumberCase{"2e-1", 0.2}, NumberCase{"&HFFFF", -1},
                                           NumberCase{"&H", 0}, NumberCase{"&8", 0}));

TEST(RoundToInteger, HalvesGoToEven) {
  EXPECT_EQ(platform::RoundToInteger(2.5), 2);
  EXPECT_EQ(platform::RoundToInteger(3.5), 4);
  EXPECT_EQ(platform::RoundToInteger(0.6), 1);
  EXPECT_EQ(platform::RoundToInteger(0.4), 0);
  EXPECT_EQ(platform::RoundToInteger(-2.5), -2);
  EXPECT_EQ(platform::RoundToInteger(32767.4), 32767);
  // The half goes to the even 32768, one past the largest signed 16-bit integer, so it throws
  // where 32767.4 still fits.
  EXPECT_THROW(platform::RoundToInteger(32767.5), platform::FatalError);
}

TEST(IntegerToText, SignOrSpaceThenDigits) {
  EXPECT_EQ(platform::IntegerToText(5), " 5");
  EXPECT_EQ(platform::IntegerToText(0), " 0");
  EXPECT_EQ(platform::IntegerToText(-3), "-3");
  EXPECT_EQ(platform::IntegerToTrimmedText(5), "5");
  EXPECT_EQ(platform::IntegerToTrimmedText(-32768), "-32768");
}

}  // namespace
