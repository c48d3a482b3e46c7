/*
 * Compares the screen with a kept copy and updates that copy in the same pass, so the caller must
 * write every span or invalidate.
 */
#include "platform/terminal/console_frame.h"

#include <cstddef>

namespace platform {

std::vector<CellSpan> ConsoleFrame::Changes(const ScreenModel& screen) {
  std::vector<CellSpan> spans;
  for (int row = 1; row <= kScreenRows; ++row) {
    int first = 0;
    int last = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell& sent = sent_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
      const Cell& cell = screen.At(row, column);
      if (valid_ && sent == cell) continue;
      sent = cell;
      // Changes at columns 3 and 7 give one span, 3 to 7; 0 means none yet.
      if (first == 0) first = column;
      last = column;
    }
    if (first != 0) spans.push_back(CellSpan{row, first, last});
  }
  valid_ = true;
  return spans;
}

}  // namespace platform
