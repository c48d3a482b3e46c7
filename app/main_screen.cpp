/*
 * Paints the sysop's menu screen and moves its highlight. Later writes cover earlier ones in the
 * same cells, so borders and blank fill come first, then the text, then the highlighted item. The
 * selection lives in Program: drawing the screen sets the selected row, and the highlight code
 * reads that row and the previous one to repaint just those two lines.
 */
#include "app/main_screen.h"

#include <string>

#include "app/box_glyphs.h"
#include "app/screen_drawing.h"

namespace app {
namespace {

using namespace app::box;

// Row 11 gives index 0 and row 14 index 3. Nothing checks the range, so callers must pass a menu
// row.
std::string ItemText(int row) { return std::string(kMenuItems[static_cast<std::size_t>(row - kFirstMenuRow)]); }

}  // namespace

void DrawMainScreen(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(0, 0);
  c.Clear();

  // Title bar, then its shadow edges.
  c.SetColors(9, 1);
  WriteLineAt(c, 1, 16, kDoubleTopLeft + Repeat(kDoubleHorizontal, 46));
  WriteLineAt(c, 2, 16, std::string(1, kVertical));
  WriteLineAt(c, 3, 16, std::string{kDoubleBottomLeft, kDoubleHorizontal});
  c.SetColors(0, 1);
  WriteLineAt(c, 1, 63, std::string(1, kDoubleTopRight));
  WriteLineAt(c, 2, 17, Repeat(' ', 46) + kVertical);
  WriteLineAt(c, 3, 17, Repeat(kDoubleHorizontal, 46) + kDoubleBottomRight);
  c.SetColors(11, 1);
  // Must follow the blank fill of row 2, which would erase it.
  c.Locate(2, 24);
  c.Write(kNotice);

  // Menu panel, then its shadow edges.
  c.SetColors(9, 1);
  const std::string bar = Repeat(kHorizontal, 28);
  // Edge, 28 blanks and edge cover columns 25 to 54, hence the dark right edge at 54.
  const std::string blank = kVertical + Repeat(' ', 28) + kVertical;
  WriteLineAt(c, 8, 25, kTopLeft + bar + kTopRight);
  WriteLineAt(c, 9, 25, blank);
  WriteLineAt(c, 10, 25, kTeeRight + bar + kTeeLeft);
  for (int row = 11; row <= 15; ++row) WriteLineAt(c, row, 25, blank);
  WriteLineAt(c, 16, 25, kBottomLeft + bar + kBottomRight);
  c.SetColors(0, 1);
  WriteLineAt(c, 8, 54, std::string(1, kTopRight));
  WriteLineAt(c, 9, 54, std::string(1, kVertical));
  WriteLineAt(c, 10, 54, std::string(1, kTeeLeft));
  for (int row = 11; row <= 15; ++row) WriteLineAt(c, row, 54, std::string(1, kVertical));
  WriteLineAt(c, 16, 26, bar + kBottomRight);

  c.SetColors(11, 1);
  WriteLineAt(c, 9, 30, "Brimox Configuration");
  c.SetColors(15, 1);
  for (int row = kFirstMenuRow; row <= kLastMenuRow; ++row) WriteLineAt(c, row, kMenuColumn, ItemText(row));
  c.SetColors(11, 3);
  WriteLineAt(c, kFirstMenuRow, kMenuColumn, ItemText(kFirstMenuRow));
  program.selected_row = kFirstMenuRow;
}

void MenuHighlight(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(15, 1);
  // A previous row of 0, the initial value, has no item to repaint.
  if (program.previous_row >= kFirstMenuRow && program.previous_row <= kLastMenuRow)
    WriteLineAt(c, program.previous_row, kMenuColumn, ItemText(program.previous_row));
  c.SetColors(11, 3);
  // Painted second, so the highlight wins if both rows are equal.
  WriteLineAt(c, program.selected_row, kMenuColumn, ItemText(program.selected_row));
  program.choice = static_cast<std::int16_t>(program.selected_row - 10);
}

}  // namespace app
