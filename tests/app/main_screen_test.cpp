/*
 * Checks cell by cell what DrawMainScreen and MenuHighlight paint on a virtual screen of 25 rows
 * by 80 columns. The drawing goes through the console into its screen model, and the tests read
 * glyphs, attributes and the cursor back from there. The first tests cover a freshly drawn menu:
 * title bar, panel, and the black area around them. The last one moves the highlight, which needs
 * a drawn screen and both row fields of the program set beforehand.
 */
#include "app/main_screen.h"

#include <gtest/gtest.h>

#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/support/screen_text.h"

namespace {

using test_support::RowHasAttribute;
using test_support::RowText;

class MainScreen : public ::testing::Test {
 protected:
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
  app::Program program{console, files};
  // A reference to the console's live screen, so it shows each later change without being fetched
  // again.
  const platform::ScreenModel& screen = console.Screen();
};

TEST_F(MainScreen, TitleBarAndItsShadow) {
  app::DrawMainScreen(program);
  // The glyphs are code page 437 box characters: a corner, 46 double lines and a corner fill
  // columns 16 to 63. Attribute 0x19 is light blue on blue, and 0x10, black on blue, is the shadow
  // along the right and bottom edges.
  EXPECT_EQ(RowText(screen, 1, 16, 48), "\xD5" + std::string(46, '\xCD') + "\xB8");
  EXPECT_TRUE(RowHasAttribute(screen, 1, 16, 47, 0x19));
  EXPECT_EQ(screen.At(1, 63).attribute, 0x10);
  EXPECT_EQ(screen.At(2, 16), (platform::Cell{0xB3, 0x19}));
  EXPECT_EQ(screen.At(2, 63), (platform::Cell{0xB3, 0x10}));
  EXPECT_EQ(RowText(screen, 2, 24, static_cast<int>(app::kNotice.size())), app::kNotice);
  EXPECT_TRUE(RowHasAttribute(screen, 2, 24, static_cast<int>(app::kNotice.size()), 0x1B));
  // The notice starts in column 24 and the right border stands in 63, which leaves columns 24 to
  // 62, or 39 characters.
  EXPECT_LE(app::kNotice.size(), 39u);
  EXPECT_TRUE(RowHasAttribute(screen, 2, 17, 7, 0x10));
  EXPECT_EQ(RowText(screen, 3, 16, 48), "\xD4" + std::string(46, '\xCD') + "\xBE");
  EXPECT_EQ(screen.At(3, 16).attribute, 0x19);
  EXPECT_TRUE(RowHasAttribute(screen, 3, 17, 47, 0x10)) << "the shadow covers the second glyph";
}

TEST_F(MainScreen, MenuPanelItemsAndHighlight) {
  app::DrawMainScreen(program);
  EXPECT_EQ(RowText(screen, 8, 25, 30), "\xDA" + std::string(28, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(screen, 10, 25, 30), "\xC3" + std::string(28, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(screen, 15, 25, 30), "\xB3" + std::string(28, ' ') + "\xB3");
  EXPECT_EQ(RowText(screen, 16, 25, 30), "\xC0" + std::string(28, '\xC4') + "\xD9");
  EXPECT_EQ(screen.At(16, 25).attribute, 0x19);
  EXPECT_TRUE(RowHasAttribute(screen, 16, 26, 29, 0x10));
  for (int row = 8; row <= 15; ++row) {
    EXPECT_EQ(screen.At(row, 25).attribute, 0x19) << row;
    EXPECT_EQ(screen.At(row, 54).attribute, 0x10) << row;
  }
  EXPECT_EQ(RowText(screen, 9, 30, 20), "Brimox Configuration");
  EXPECT_TRUE(RowHasAttribute(screen, 9, 30, 20, 0x1B));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RowText(screen, 11 + i, 26, 28), app::kMenuItems[i]);
  EXPECT_TRUE(RowHasAttribute(screen, 11, 26, 28, 0x3B)) << "item 1 light cyan on cyan";
  for (int row = 12; row <= 14; ++row) EXPECT_TRUE(RowHasAttribute(screen, row, 26, 28, 0x1F)) << row;
  EXPECT_EQ(program.selected_row, 11);
  // Painting the highlighted item in row 11 moves the cursor to the start of the next row.
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Column(), 1);
}

TEST_F(MainScreen, OutsideThePanelsIsBlack) {
  app::DrawMainScreen(program);
  // The bounds of the title bar and the menu panel, borders included. A panel that moves or grows
  // must be changed here as well.
  auto inside = [](int row, int column) {
    return (row <= 3 && column >= 16 && column <= 63) || (row >= 8 && row <= 16 && column >= 25 && column <= 54);
  };
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (!inside(row, column)) {
        ASSERT_EQ(screen.At(row, column), (platform::Cell{' ', 0x00})) << row << "," << column;
      }
    }
}

TEST_F(MainScreen, HighlightRepaintsExactlyTwoRows) {
  app::DrawMainScreen(program);
  // This has to be a copy. A second reference would follow the repaint and compare the screen with
  // itself.
  platform::ScreenModel before = screen;
  program.previous_row = 11;
  program.selected_row = 12;
  app::MenuHighlight(program);
  // The items start in row 11, so row 12 is choice 2.
  EXPECT_EQ(program.choice, 2);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // Columns 26 to 53 hold the item text; the frame in columns 25 and 54 must keep its colours.
      const bool repainted = (row == 11 || row == 12) && column >= 26 && column <= 53;
      if (!repainted) {
        ASSERT_EQ(screen.At(row, column), before.At(row, column)) << row << "," << column;
      }
    }
  EXPECT_TRUE(RowHasAttribute(screen, 11, 26, 28, 0x1F));
  EXPECT_TRUE(RowHasAttribute(screen, 12, 26, 28, 0x3B));
  EXPECT_EQ(screen.Row(), 13);
}

}  // namespace
