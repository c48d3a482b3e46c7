/*
 * Checks the bytes a TerminalRenderer returns for successive states of a ScreenModel. Most tests
 * change the model, call Frame and compare the string with the exact escape sequences expected.
 * The renderer remembers what it has sent, so an expectation depends on the calls made earlier in
 * the same test: position, colours and cursor visibility carry over from frame to frame. The last
 * tests draw the program's main screen on an in-memory console, compare the bytes of a highlight
 * move, and feed whole frames to a TerminalModel whose cells must then match the screen's.
 */
#include "platform/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/main_screen.h"
#include "app/program.h"
#include "platform/files/file_services.h"
#include "platform/core/code_page_437.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/platform/terminal/terminal_model.h"

namespace {

using platform::GlyphEncoding;
using platform::ScreenModel;
using platform::TerminalRenderer;

// A renderer that has already sent the blank start screen (7 on 0).
class Renderer : public ::testing::Test {
 protected:
  // The first frame's bytes are dropped here, so that the next Frame in a test returns differences
  // only.
  void SetUp() override { renderer.Frame(screen); }
  // Returns the bytes of one frame after the write. The position and colours stay set in the
  // model, so a later Write in the same test goes on from them.
  std::string WriteAt(int row, int column, int foreground, int background, std::string_view text) {
    screen.Locate(row, column);
    screen.SetColors(foreground, background);
    screen.Write(text);
    return renderer.Frame(screen);
  }

  ScreenModel screen;
  TerminalRenderer renderer{GlyphEncoding::kUtf8};
};

TEST(RendererFirstFrame, PaintsEveryCellAfterClearingAndHidesTheCursor) {
  ScreenModel screen;
  TerminalRenderer renderer(GlyphEncoding::kUtf8);
  const std::string frame = renderer.Frame(screen);
  // rfind with position 0 can match at the start only, so this is a prefix check. Auto-wrap goes
  // off before any glyph, so that a glyph in column 80 cannot wrap or scroll the screen.
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[?7l\x1b[2J\x1b[?25l\x1b[1H\x1b[0;37;40m", 0), 0u) << frame.substr(0, 40);
  // The control sequences hold no spaces, so the count is that of the painted cells: 2000.
  EXPECT_EQ(std::count(frame.begin(), frame.end(), ' '), 80 * 25);
  // Row 1 is in the prefix above. With auto-wrap off the cursor stays in column 80 after a full
  // row, so every further row needs a position of its own.
  for (int row = 2; row <= 25; ++row)
    EXPECT_NE(frame.find("\x1b[" + std::to_string(row) + "H"), std::string::npos) << "row " << row;
  EXPECT_EQ(frame.find("39"), std::string::npos);  // never the terminal's default colours
}

TEST_F(Renderer, UnchangedFrameSendsNothing) {
  EXPECT_EQ(renderer.Frame(screen), "");
  screen.Locate(3, 3);  // a hidden cursor moving is nothing to show
  EXPECT_EQ(renderer.Frame(screen), "");
  screen.Write(" ");  // the same glyph in the same colours
  EXPECT_EQ(renderer.Frame(screen), "");
}

TEST_F(Renderer, SendsOnlyTheChangedCellsWithTheirPosition) {
  EXPECT_EQ(WriteAt(5, 10, 15, 1, "AB"), "\x1b[5;10H\x1b[97;44mAB");
  // "AB" from column 10 left the cursor at column 12 and the colours at 15 on 1, so neither is
  // sent again. The "D" below needs a move only, and its column 1 is left out of the sequence.
  EXPECT_EQ(WriteAt(5, 12, 15, 1, "C"), "C");  // the cursor is already there
  EXPECT_EQ(WriteAt(7, 1, 15, 1, "D"), "\x1b[7HD");
}

TEST_F(Renderer, RepaintsAShortUnchangedGapRatherThanMovingOverIt) {
  screen.SetColors(7, 0);
  screen.Locate(3, 1);
  screen.Write("A B");
  // The blank in column 2 is unchanged, but sending it again takes one byte where a move to 3;3
  // takes six.
  EXPECT_EQ(renderer.Frame(screen), "\x1b[3HA B");
}

TEST_F(Renderer, MovesOverALongUnchangedGap) {
  screen.Locate(3, 1);
  screen.Write("A");
  screen.Locate(3, 20);
  screen.Write("B");
  // Here the gap is 18 blanks, columns 2 to 19, against seven bytes for the move.
  EXPECT_EQ(renderer.Frame(screen), "\x1b[3HA\x1b[3;20HB");
}

TEST_F(Renderer, GlyphsGoAsUtf8) {
  // The code page 437 bytes C9, CD and 01 become U+2554, U+2550 and U+263A, three bytes each. Byte
  // 01 must go out as its glyph, not as a control character.
  EXPECT_EQ(WriteAt(1, 1, 7, 0, "\xc9\xcd\x01"), "\x1b[1H\xe2\x95\x94\xe2\x95\x90\xe2\x98\xba");
}

// A foreground of 16 to 31 is the colour less 16, blinking. `sgr` holds just what changes from the
// fixture's 7 on 0, so it is empty when nothing does.
struct ColourCase {
  int foreground;
  int background;
  const char* sgr;  // from 7 on 0
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.foreground << " on " << c.background; }

class Colours : public Renderer, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, PcColoursMapToAnsiColours) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(WriteAt(1, 1, c.foreground, c.background, "X"), std::string("\x1b[1H") + c.sgr + "X")
      << c.foreground << " on " << c.background;
}

// The PC numbers have blue in bit 0 and red in bit 2, ANSI the reverse: 1 gives 34, 4 gives 31,
// while 2 and 5 keep their digit. Colours 8 to 15 use the 90s, so 9 gives 94. An attribute already
// in effect is left out: 23 on 0 is blinking 7 and sends 5 alone, and 31 on 4 sends 97, 41 and 5.
INSTANTIATE_TEST_SUITE_P(Table, Colours,
                         ::testing::Values(ColourCase{1, 0, "\x1b[34m"},   // PC blue is ANSI 4
                                           ColourCase{2, 0, "\x1b[32m"}, ColourCase{3, 0, "\x1b[36m"},
                                           ColourCase{4, 0, "\x1b[31m"}, ColourCase{5, 0, "\x1b[35m"},
                                           ColourCase{6, 0, "\x1b[33m"}, ColourCase{0, 0, "\x1b[30m"},
                                           ColourCase{8, 0, "\x1b[90m"}, ColourCase{9, 0, "\x1b[94m"},
                                           ColourCase{11, 0, "\x1b[96m"}, ColourCase{14, 0, "\x1b[93m"},
                                           ColourCase{15, 0, "\x1b[97m"}, ColourCase{7, 1, "\x1b[44m"},
                                           ColourCase{7, 3, "\x1b[46m"}, ColourCase{7, 6, "\x1b[43m"},
                                           ColourCase{0, 7, "\x1b[30;47m"}, ColourCase{23, 0, "\x1b[5m"},
                                           ColourCase{31, 4, "\x1b[97;41;5m"}, ColourCase{7, 0, ""}));

TEST_F(Renderer, BlinkEndsWhenTheColoursStopBlinking) {
  WriteAt(1, 1, 23, 0, "X");
  // Only the blink is switched off, with 25. Colours 7 on 0 are still in effect, and the cursor
  // already stands in column 2 after the "X".
  EXPECT_EQ(WriteAt(1, 2, 7, 0, "Y"), "\x1b[25mY");
}

TEST_F(Renderer, VisibleCursorStandsAtTheModelsCursor) {
  screen.Locate(20, 5);
  screen.ShowCursor();
  // The position comes before the cursor is shown. Once it is visible, a move sends the position
  // alone, and hiding it sends no position.
  EXPECT_EQ(renderer.Frame(screen), "\x1b[20;5H\x1b[?25h");
  screen.Locate(20, 6);
  EXPECT_EQ(renderer.Frame(screen), "\x1b[20;6H");
  screen.HideCursor();
  EXPECT_EQ(renderer.Frame(screen), "\x1b[?25l");
}

// After a glyph in column 80 the model's cursor stays in that column, where
// a terminal's cursor stands too, until the next glyph wraps.
TEST_F(Renderer, CursorAfterTheLastColumnStandsInIt) {
  // Ten digits from column 71 end exactly in column 80.
  screen.Locate(5, 71);
  screen.Write("0123456789");
  screen.ShowCursor();
  const std::string frame = renderer.Frame(screen);
  const std::string cursor = "\x1b[5;80H\x1b[?25h";
  // Without this check a shorter frame would make the subtraction below wrap around, and substr
  // would throw.
  ASSERT_GE(frame.size(), cursor.size());
  EXPECT_EQ(frame.substr(frame.size() - cursor.size()), cursor);
}

TEST_F(Renderer, FarewellAfterTheLastCellOfRow25GoesBelowIt) {
  screen.Locate(24, 1);
  screen.Write("output");
  screen.Locate(25, 80);
  screen.Write("X");
  renderer.Frame(screen);
  // Row 25 is the last of this terminal, so there is no row below to move to: the line feed
  // scrolls the output up and frees one.
  EXPECT_EQ(renderer.Farewell(screen, 25), "\x1b[0m\x1b[?7h\x1b[?25h\x1b[25H\n");
}

// No terminal says reliably which shape its cursor had, so the cursor keeps
// the user's: neither a frame, nor a repaint, nor the farewell sets one
// (DECSCUSR, or the Linux console's own form).
TEST_F(Renderer, CursorShapeIsNeverChanged) {
  std::string sent;
  screen.Locate(20, 5);
  screen.ShowCursor();
  sent += renderer.Frame(screen);
  renderer.Invalidate();
  sent += renderer.Frame(screen);
  screen.HideCursor();
  sent += renderer.Frame(screen);
  sent += renderer.Farewell(screen, 25);
  // DECSCUSR ends in a space and a "q". The screen holds blanks only, so the pair cannot come from
  // drawn text.
  EXPECT_EQ(sent.find(" q"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[?2c"), std::string::npos);
  // Proves that the cursor was shown at all; otherwise the searches above could pass on frames
  // that never touched it.
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos);
}

TEST_F(Renderer, InvalidateRepaintsEverything) {
  // The model has not changed, so without this call the next frame would be empty.
  renderer.Invalidate();
  const std::string frame = renderer.Frame(screen);
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[?7l\x1b[2J", 0), 0u) << "auto-wrap off again after a farewell";
  EXPECT_EQ(std::count(frame.begin(), frame.end(), ' '), 80 * 25);
}

// A suspension hands the terminal back (the farewell shows the cursor); the
// repaint on resume shows it again where the model has it.
TEST_F(Renderer, RepaintAfterInvalidateShowsTheCursorAgain) {
  screen.Locate(20, 5);
  screen.ShowCursor();
  renderer.Frame(screen);
  renderer.Invalidate();
  const std::string frame = renderer.Frame(screen);
  EXPECT_NE(frame.find("\x1b[20;5H\x1b[?25h"), std::string::npos) << frame.substr(frame.size() - 30);
}

TEST_F(Renderer, RawCodePage437BytesWhereTheTerminalSpeaksIt) {
  // This renderer is a new one beside the fixture's, so its own first full frame has to be taken
  // before the differences can be compared.
  TerminalRenderer raw(GlyphEncoding::kCp437);
  raw.Frame(screen);
  screen.Locate(1, 1);
  screen.Write("\xc9\xcd");
  EXPECT_EQ(raw.Frame(screen), "\x1b[1H\xc9\xcd");
}

// `position` is what follows the fixed part of the farewell: colours reset, auto-wrap on, cursor
// shown.
struct FarewellCase {
  int row;
  int column;
  int terminal_rows;
  const char* position;
};

void PrintTo(const FarewellCase& c, std::ostream* os) {
  *os << "cursor at " << c.row << "," << c.column << " of " << c.terminal_rows << " rows";
}

class Farewell : public ::testing::TestWithParam<FarewellCase> {};

TEST_P(Farewell, ResetsColoursShowsTheCursorAndLeavesItBelowTheOutput) {
  ScreenModel screen;
  TerminalRenderer renderer(GlyphEncoding::kUtf8);
  renderer.Frame(screen);
  screen.Locate(GetParam().row, GetParam().column);
  EXPECT_EQ(renderer.Farewell(screen, GetParam().terminal_rows),
            std::string("\x1b[0m\x1b[?7h\x1b[?25h") + GetParam().position);
}

// In column 1 the cursor's row counts as free and is kept; in another column the row below is
// used, 16 giving 17. From row 25 a terminal of 25 rows needs the line feed, while one of 40 has a
// row 26 to move to.
INSTANTIATE_TEST_SUITE_P(Table, Farewell,
                         ::testing::Values(FarewellCase{16, 1, 25, "\x1b[16H"},  // after Quit Config
                                           FarewellCase{16, 5, 25, "\x1b[17H"},
                                           FarewellCase{25, 3, 25, "\x1b[25H\n"},
                                           FarewellCase{25, 3, 40, "\x1b[26H"}));

// The main screen as the program draws it, on the in-memory console.
struct MainScreen {
  MainScreen() { app::DrawMainScreen(program); }
  // Down from the first item.
  void MoveDown() {
    // Both rows are set by hand, so the call redraws row 11 as left and row 12 as selected without
    // any key being read.
    program.previous_row = 11;
    program.selected_row = 12;
    app::MenuHighlight(program);
  }
  // The order of these members matters: the console refers to the device, and the program to the
  // console and the files, so each must be constructed before its user and outlive it.
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
  app::Program program{console, files};
};

TEST(RendererMainScreen, HighlightMoveSendsTwoRowsAtTheFloor) {
  MainScreen main;
  platform::Console& console = main.console;
  TerminalRenderer renderer(GlyphEncoding::kUtf8);
  const std::string first = renderer.Frame(console.Screen());
  EXPECT_LE(first.size(), 3500u);

  main.MoveDown();
  const std::string move = renderer.Frame(console.Screen());
  EXPECT_EQ(move, "\x1b[11;26H\x1b[97;44m" + std::string(app::kMenuItems[0]) + "\x1b[12;26H\x1b[96;46m" +
                      std::string(app::kMenuItems[1]));
  // Two moves and two colour changes of eight bytes each make 32, which leaves 56 for the two
  // labels.
  EXPECT_EQ(move.size(), 88u);
}

// Every cell where the terminal differs from the model (at most a few).
std::string Differences(const test_support::TerminalModel& terminal, const ScreenModel& model) {
  // Empty means that all glyphs agree; colours are not compared.
  std::string differences;
  int listed = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row)
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const char32_t expected = platform::Cp437ToUnicode(model.At(row, column).glyph);
      // The count goes up only for a cell that differs, because || stops at the first true
      // operand. The sixth and later differences are skipped.
      if (terminal.At(row, column) == expected || ++listed > 5) continue;
      std::string shown;
      platform::AppendUtf8(shown, terminal.At(row, column));
      differences += "row " + std::to_string(row) + " column " + std::to_string(column) + ": shown \"" + shown + "\"\n";
    }
  return differences;
}

class WrappingTerminals : public ::testing::TestWithParam<test_support::TerminalModel::Wrap> {};

// The main screen, a highlight move, a resize's repaint and a last cell
// written alone, sent to a terminal that wraps at once and to a DEC-style
// one: both show the model cell for cell, nothing scrolls, and the farewell
// leaves auto-wrap on again.
TEST_P(WrappingTerminals, ShowTheModelCellForCell) {
  MainScreen main;
  platform::Console& console = main.console;
  TerminalRenderer renderer(GlyphEncoding::kUtf8);
  test_support::TerminalModel terminal(GetParam());
  // The terminal keeps its state between feeds, and later frames carry differences only, so each
  // frame has to be fed, in order.
  terminal.Feed(renderer.Frame(console.Screen()));
  EXPECT_EQ(Differences(terminal, console.Screen()), "") << "the main screen";

  main.MoveDown();
  terminal.Feed(renderer.Frame(console.Screen()));
  EXPECT_EQ(Differences(terminal, console.Screen()), "") << "after Down";

  renderer.Invalidate();
  terminal.Feed(renderer.Frame(console.Screen()));
  EXPECT_EQ(Differences(terminal, console.Screen()), "") << "repainted";

  // These are the cells where wrapping would do harm: with auto-wrap on, a glyph at 25,80 scrolls
  // a terminal that wraps at once, and the scroll count below would show it.
  console.Locate(25, 80);
  console.Write("\xdb");
  console.Locate(24, 80);
  console.Write("\xb1");
  terminal.Feed(renderer.Frame(console.Screen()));
  EXPECT_EQ(Differences(terminal, console.Screen()), "") << "the last cells of rows 24 and 25";
  EXPECT_EQ(terminal.Scrolled(), 0);

  terminal.Feed(renderer.Farewell(console.Screen(), platform::kScreenRows));
  // The model starts with auto-wrap on and the first frame turns it off, so it takes the farewell
  // to make this true.
  EXPECT_TRUE(terminal.Autowrap()) << "handed back as it was";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WrappingTerminals,
                         ::testing::Values(test_support::TerminalModel::Wrap::kAtOnce,
                                           test_support::TerminalModel::Wrap::kPending),
                         [](const ::testing::TestParamInfo<test_support::TerminalModel::Wrap>& kind) {
                           // These become the ends of the test names, in place of the default 0
                           // and 1; GoogleTest wants plain letters and digits there.
                           return std::string(kind.param == test_support::TerminalModel::Wrap::kAtOnce ? "AtOnce"
                                                                                                       : "DecStyle");
                         });

}  // namespace
