/*
 * Checks the 80 by 25 text screen: where writes leave the cursor, when rows scroll, which
 * attribute cells receive and which arguments are rejected. A table covers the cursor rules, and
 * single tests read cells back through RowText and At. The rule behind many cases is that a glyph
 * in column 80 leaves a wrap waiting, which the next glyph carries out and positioning cancels.
 * Rows 1 to 24 scroll, while row 25 stays in place.
 */
#include "platform/console/screen_model.h"

#include <gtest/gtest.h>

#include "platform/core/fatal_error.h"
#include "tests/support/screen_text.h"

namespace {

using platform::ScreenModel;
using test_support::RowText;

struct WriteCase {
  const char* name;
  int row, column;
  std::string text;
  bool line_end;
  int expect_row, expect_column;
  // Defaults to empty, so cases with a single write can leave it out.
  std::string then = {};  // a second write, after the first and before the line end
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteRules : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteRules, CursorEndsWhereThePcConsoleLeavesIt) {
  const WriteCase& c = GetParam();
  ScreenModel s;
  s.Locate(c.row, c.column);
  s.Write(c.text);
  // A separate call, because the waiting wrap has to survive from one Write to the next.
  if (!c.then.empty()) s.Write(c.then);
  if (c.line_end) s.LineEnd();
  EXPECT_EQ(s.Row(), c.expect_row);
  EXPECT_EQ(s.Column(), c.expect_column);
}

// Ten digits from column 71 end exactly in column 80 and wait there; a following "a" lands in
// column 1 of row 4 and leaves the cursor in column 2. From column 72 the ten do not fit, so the
// whole string starts on row 4 and ends at column 11; splitting it would have ended at column 2.
// Only a string longer than a row is split: 85 characters leave five on the next row and the
// cursor in column 6.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteRules,
    ::testing::Values(
        WriteCase{"plain", 5, 10, "abc", false, 5, 13},
        WriteCase{"line_end", 5, 10, "abc", true, 6, 1},
        // A glyph in column 80 leaves the cursor there until the next glyph,
        // which goes to column 1 of the next row; positioning, code 29 and a
        // line end clear the wrap that waits.
        WriteCase{"fits_exactly_waits_in_column_80", 3, 71, "0123456789", false, 3, 80},
        WriteCase{"next_glyph_after_80_on_next_row", 3, 71, "0123456789", false, 4, 2, "a"},
        WriteCase{"text_after_80_on_next_row", 3, 80, "a", false, 4, 3, "bc"},
        WriteCase{"line_end_after_80_one_row_down", 3, 80, "a", true, 4, 1},
        WriteCase{"cr_after_80_one_row_down", 3, 80, "a", false, 4, 1, "\r"},
        WriteCase{"left_after_80_stays_in_80", 7, 80, " ", false, 7, 80, "\x1d"},
        WriteCase{"left_twice_after_80", 7, 80, " ", false, 7, 79, "\x1d\x1d"},
        WriteCase{"tab_after_80_from_column_1", 3, 80, "a", false, 4, 9, "\t"},
        WriteCase{"tab_to_the_end_waits_in_80", 2, 75, "\t", false, 2, 80},
        WriteCase{"row_24_waits_without_scrolling", 24, 80, "a", false, 24, 80},
        WriteCase{"row_24_next_glyph_scrolls", 24, 80, "a", false, 24, 2, "b"},
        WriteCase{"row_25_waits_without_scrolling", 25, 80, "X", false, 25, 80},
        WriteCase{"too_long_starts_new_line", 3, 72, "0123456789", false, 4, 11},
        WriteCase{"too_long_at_column_1_wraps", 3, 1, std::string(85, 'x'), false, 4, 6},
        WriteCase{"left_from_column_1", 7, 1, "\x1d", false, 6, 80},
        WriteCase{"left_at_home_stays", 1, 1, "\x1d", false, 1, 1},
        WriteCase{"right_at_80_stays", 7, 80, "\x1c", false, 7, 80},
        WriteCase{"up_at_row_1_stays", 1, 5, "\x1e", false, 1, 5},
        WriteCase{"down_at_row_24_stays", 24, 5, "\x1f", false, 24, 5},
        WriteCase{"tab", 2, 3, "\t", false, 2, 9},
        WriteCase{"tab_on_stop", 2, 9, "\t", false, 2, 17},
        WriteCase{"cr_is_line_end", 2, 9, "a\rb", false, 3, 2},
        WriteCase{"lf_is_line_end", 2, 9, "a\nb", false, 3, 2},
        WriteCase{"vt_homes", 9, 9, "\x0b", false, 1, 1},
        WriteCase{"line_end_on_24_scrolls", 24, 4, "z", true, 24, 1},
        WriteCase{"line_end_on_25_goes_to_24", 25, 4, "z", true, 24, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A caller can redraw the cell in column 80 and step back onto it: code 29 cancels the waiting
// wrap instead of moving to column 79.
TEST(ScreenModel, SpaceAtColumn80ThenLeftStaysOnTheSameRow) {
  ScreenModel s;
  s.Locate(7, 80);
  s.Write(" ");
  s.Write("\x1d");
  EXPECT_EQ(s.Row(), 7);
  EXPECT_EQ(s.Column(), 80);
}

TEST(ScreenModel, LastCellOfRow25IsWrittenWithoutScrolling) {
  ScreenModel s;
  s.Locate(1, 1);
  s.Write("top");
  s.Locate(25, 80);
  s.Write("X");
  EXPECT_EQ(RowText(s, 1, 1, 3), "top");
  EXPECT_EQ(s.At(25, 80).glyph, 'X');
  s.Locate(25, 1);  // positioning clears the wrap that waited
  s.Write("Y");
  EXPECT_EQ(RowText(s, 1, 1, 3), "top");
  EXPECT_EQ(RowText(s, 25, 1, 1), "Y");
}

TEST(ScreenModel, ScrollMovesRowsUpAndBlanksRow24InCurrentColours) {
  ScreenModel s;
  s.Locate(2, 1);
  s.Write("second");
  s.Locate(25, 1);
  s.Write("status");
  // Set after the other rows are written, so the blank row 24 shows that scrolling fills with the
  // colours current at that moment: 4 * 16 + 14 = 0x4E.
  s.SetColors(14, 4);
  s.Locate(24, 1);
  s.Write("last");
  s.LineEnd();
  EXPECT_EQ(RowText(s, 1, 1, 6), "second");
  EXPECT_EQ(RowText(s, 23, 1, 4), "last");
  EXPECT_EQ(RowText(s, 24, 1, 4), "    ");
  EXPECT_EQ(s.At(24, 1).attribute, 0x4E);
  EXPECT_EQ(RowText(s, 25, 1, 6), "status") << "row 25 never scrolls";
}

TEST(ScreenModel, WritesGlyphsInCurrentAttributeAndClearsInIt) {
  ScreenModel s;
  // Foreground 31 is 16 + 15, and the 16 becomes the blink bit: 0x80 + 7 * 16 + 15 = 0xFF.
  s.SetColors(31, 7);  // blinking bright white on white
  s.Locate(3, 3);
  s.Write("\xC4");
  EXPECT_EQ(s.At(3, 3), (platform::Cell{0xC4, 0xFF}));
  s.SetColors(9, 1);
  s.Write("\x0c");  // code 12 clears
  EXPECT_EQ(s.At(3, 3), (platform::Cell{' ', 0x19}));
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
}

TEST(ScreenModel, BellIsCountedNotShown) {
  ScreenModel s;
  // The literal is split because \x07b would be read as one hexadecimal escape.
  s.Write("a\x07" "b");
  EXPECT_EQ(RowText(s, 1, 1, 3), "ab ");
  // Taking the count also resets it, so a second call returns 0.
  EXPECT_EQ(s.TakeBells(), 1);
  EXPECT_EQ(s.TakeBells(), 0);
}

TEST(ScreenModel, StartsSevenOnZeroWithCursorHidden) {
  ScreenModel s;
  EXPECT_EQ(s.CurrentAttribute(), 0x07);
  EXPECT_FALSE(s.CursorVisible());
}

TEST(ScreenModel, OutOfRangeValuesAreIllegalFunctionCall) {
  ScreenModel s;
  // True only for a FatalError with exactly this message; no exception or another message gives
  // false.
  auto illegal = [](auto&& f) {
    try {
      f();
    } catch (const platform::FatalError& e) {
      return e.Message() == "Illegal function call";
    }
    return false;
  };
  EXPECT_TRUE(illegal([&] { s.SetColors(32, 0); }));
  EXPECT_TRUE(illegal([&] { s.SetColors(-1, 0); }));
  EXPECT_TRUE(illegal([&] { s.SetColors(0, 8); }));
  EXPECT_TRUE(illegal([&] { s.Locate(0, 1); }));
  EXPECT_TRUE(illegal([&] { s.Locate(26, 1); }));
  EXPECT_TRUE(illegal([&] { s.Locate(1, 81); }));
  EXPECT_TRUE(illegal([&] { s.LocateColumn(0); }));
  // The far corner is still valid: rows run from 1 to 25 and columns from 1 to 80.
  EXPECT_NO_THROW(s.Locate(25, 80));
}

}  // namespace
