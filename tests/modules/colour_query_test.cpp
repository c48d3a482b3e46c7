/*
 * Checks that GetColors reads the colours of the cell under the cursor, not the colours set for
 * the next write, and that it leaves screen, colours and cursor alone. Each case writes one cell,
 * changes the colours, moves back and asks.
 */
#include <gtest/gtest.h>

#include "modules/system.h"
#include "platform/testing/virtual_console_device.h"

namespace {

// Bit 7 of the attribute is reported as 16 added to the foreground: 9Fh has low digit 15 and bit 7
// set, giving 31, and bits 4 to 6 give background 1.
struct ColourCase {
  std::uint8_t attribute;
  std::int16_t foreground;
  std::int16_t background;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << std::hex << int(c.attribute) << 'h'; }

class ColourQuery : public ::testing::TestWithParam<ColourCase> {
 protected:
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
};

TEST_P(ColourQuery, ReportsTheCellUnderTheCursor) {
  const ColourCase& c = GetParam();
  // The cell at row 4, column 9 gets the attribute; the current colours and
  // the cells around it differ.
  console.SetColors(c.foreground, c.background);
  console.Locate(4, 9);
  console.Write("x");
  ASSERT_EQ(console.Screen().At(4, 9).attribute, c.attribute);
  console.SetColors(10, 4);  // 4Ah, in no row of the table
  // Lands in column 10, so a read one cell too far would give 10 and 4.
  console.Write("y");
  console.Locate(4, 9);
  const platform::ScreenModel before = console.Screen();

  // No colour is -1, so a result left unwritten shows up.
  std::int16_t foreground = -1;
  std::int16_t background = -1;
  modules::GetColors(console, foreground, background);
  EXPECT_EQ(foreground, c.foreground);
  EXPECT_EQ(background, c.background);
  for (int column = 1; column <= platform::kScreenColumns; ++column)
    EXPECT_EQ(console.Screen().At(4, column), before.At(4, column));
  EXPECT_EQ(console.Screen().CurrentAttribute(), before.CurrentAttribute());
  EXPECT_EQ(console.CursorColumn(), 9);
}

INSTANTIATE_TEST_SUITE_P(Table, ColourQuery,
                         ::testing::Values(ColourCase{0x07, 7, 0}, ColourCase{0x70, 0, 7}, ColourCase{0x9F, 31, 1},
                                           ColourCase{0x1E, 14, 1}, ColourCase{0x8F, 31, 0},
                                           ColourCase{0xFF, 31, 7}, ColourCase{0x00, 0, 0}));

TEST(ColourQueryScreen, BlankCellsOfAClearedScreenHaveTheClearingColours) {
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  console.SetColors(3, 5);
  console.Clear();
  // The last cell of the screen, where nothing was written: its colours can come only from the
  // clear.
  console.Locate(25, 80);
  std::int16_t foreground = -1;
  std::int16_t background = -1;
  modules::GetColors(console, foreground, background);
  EXPECT_EQ(foreground, 3);
  EXPECT_EQ(background, 5);
}

}  // namespace
