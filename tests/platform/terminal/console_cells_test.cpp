/*
 * Checks how a screen cell becomes a console cell and which cells a new frame has to write.
 * ConsoleFrame::Changes compares the screen with the one it was last given and also remembers the
 * new one, so the order of calls matters: the first call returns everything, and later ones only
 * the differences. Tests of differences therefore make one call to set the starting point before
 * they change the screen.
 */
#include "platform/terminal/console_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal/console_frame.h"

namespace {

using platform::CellSpan;
using platform::ConsoleCellOf;
using platform::ScreenModel;
namespace attribute = platform::console_attribute;

TEST(ConsoleCells, GlyphsAreTheirCodePage437Characters) {
  struct Case {
    std::uint8_t glyph;
    char16_t character;
  };
  // Control codes give their pictures, so 0x0D is a note and 0x1B an arrow, neither of which can
  // act as a control character. Only 0x00 becomes a plain space; 0xFF keeps its no-break space.
  for (const Case& c : {Case{'A', u'A'}, Case{0x00, u' '}, Case{0x01, u'\u263A'}, Case{0x0D, u'\u266A'},
                        Case{0x1B, u'\u2190'}, Case{0x7F, u'\u2302'}, Case{0x82, u'\u00E9'},
                        Case{0xB3, u'\u2502'}, Case{0xC9, u'\u2554'}, Case{0xDB, u'\u2588'},
                        Case{0xE1, u'\u00DF'}, Case{0xFF, u'\u00A0'}}) {
    EXPECT_EQ(ConsoleCellOf({c.glyph, 0x07}).character, c.character) << int{c.glyph};
  }
}

TEST(ConsoleCells, TheAttributeByteIsTheConsolesAttributeWithBlinkAsABrightBackground) {
  struct Case {
    int foreground;
    int background;
    std::uint16_t attributes;
  };
  for (const Case& c : {
           Case{7, 0, attribute::kForegroundRed | attribute::kForegroundGreen | attribute::kForegroundBlue},
           Case{14, 1, attribute::kForegroundBright | attribute::kForegroundRed | attribute::kForegroundGreen |
                           attribute::kBackgroundBlue},
           Case{0, 7, attribute::kBackgroundRed | attribute::kBackgroundGreen | attribute::kBackgroundBlue},
           Case{4, 2, attribute::kForegroundRed | attribute::kBackgroundGreen},
           // Blinking white (16 + 15) on red: the background shown bright.
           Case{31, 4, 0x0F | attribute::kBackgroundRed | attribute::kBackgroundBright},
           Case{16, 0, attribute::kBackgroundBright},
       }) {
    // Foregrounds from 16 up carry the blink. For 31 on 4 the low four bits are 15, the background
    // adds 0x40 and the blink 0x80, in all 0xCF.
    EXPECT_EQ(ConsoleCellOf({'x', platform::AttributeOf(c.foreground, c.background)}).attributes, c.attributes)
        << c.foreground << " on " << c.background;
  }
}

TEST(ConsoleFrame, TheFirstFrameIsEveryRowWhole) {
  platform::ConsoleFrame frame;
  // The screen is blank and untouched, yet all 25 rows are reported, since the frame has nothing
  // to compare with yet.
  const std::vector<CellSpan> spans = frame.Changes(ScreenModel());
  ASSERT_EQ(spans.size(), 25u);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(spans[static_cast<std::size_t>(row - 1)], (CellSpan{row, 1, 80}));
}

TEST(ConsoleFrame, OnlyTheRunFromTheFirstToTheLastChangedCellOfEachChangedRow) {
  struct Case {
    const char* what;
    void (*change)(ScreenModel&);
    // Each span is a row with its first and last changed column, both counted from 1 and both
    // included.
    std::vector<CellSpan> spans;
  };
  const Case cases[] = {
      {"nothing", [](ScreenModel&) {}, {}},
      {"one cell", [](ScreenModel& s) { s.Locate(5, 10); s.Write("x"); }, {{5, 10, 10}}},
      {"the last cell of the screen", [](ScreenModel& s) { s.Locate(25, 80); s.Write("x"); }, {{25, 80, 80}}},
      {"two far apart on one row",
       [](ScreenModel& s) {
         // One span covers columns 2 to 70, including the 67 unchanged cells between: a row gives
         // at most one span.
         s.Locate(3, 2);
         s.Write("a");
         s.Locate(3, 70);
         s.Write("b");
       },
       {{3, 2, 70}}},
      {"the same space in the same colours again",
       [](ScreenModel& s) {
         // Cells are compared by content, so writing what is already there is no change.
         s.SetColors(7, 0);
         s.Locate(1, 1);
         s.Write(" ");
       },
       {}},
      {"a space in other colours",
       [](ScreenModel& s) {
         // The glyph stays a space, but the different colours alone make the cell count as
         // changed.
         s.SetColors(15, 1);
         s.Locate(12, 40);
         s.Write(" ");
       },
       {{12, 40, 40}}},
      {"rows 2 and 24",
       [](ScreenModel& s) {
         s.Locate(2, 1);
         s.Write("top");
         s.Locate(24, 78);
         s.Write("end");
       },
       {{2, 1, 3}, {24, 78, 80}}},
      {"the cursor moved, no cell", [](ScreenModel& s) { s.Locate(20, 20); s.ShowCursor(); }, {}},
  };
  for (const Case& c : cases) {
    platform::ConsoleFrame frame;
    ScreenModel screen;
    // Takes the whole first frame out of the way; without it every case would return 25 rows.
    frame.Changes(screen);
    c.change(screen);
    EXPECT_EQ(frame.Changes(screen), c.spans) << c.what;
    // The call above has stored the changed screen, so asking again without a change returns
    // nothing.
    EXPECT_TRUE(frame.Changes(screen).empty()) << c.what << ": the same frame again";
  }
}

TEST(ConsoleFrame, AfterInvalidateTheNextFrameIsWholeAgain) {
  platform::ConsoleFrame frame;
  ScreenModel screen;
  frame.Changes(screen);
  // Makes the frame forget what was shown, for one frame only: the second call after it is empty
  // again.
  frame.Invalidate();
  EXPECT_EQ(frame.Changes(screen).size(), 25u);
  EXPECT_TRUE(frame.Changes(screen).empty());
}

}  // namespace
