#pragma once
// What a console window drawn cell by cell needs to take it from the last
// frame to the next: on each row, the run from the first to the last cell
// that changed, so that an unchanged row costs no call and a changed one a
// single write.
#include <array>
#include <vector>

#include "platform/console/screen_model.h"

namespace platform {

struct CellSpan {
  int row = 1;  // rows and columns count from 1
  int first_column = 1;
  int last_column = kScreenColumns;
  bool operator==(const CellSpan&) const = default;
};

class ConsoleFrame {
 public:
  // The spans of `screen` that differ from the frame last returned for,
  // which `screen` then becomes; every row whole at first and after
  // Invalidate.
  std::vector<CellSpan> Changes(const ScreenModel& screen);
  // The next frame is drawn whole (after a resize, or a notice or lines
  // written over the screen).
  void Invalidate() { valid_ = false; }

 private:
  std::array<Cell, kScreenRows * kScreenColumns> sent_{};
  bool valid_ = false;
};

}  // namespace platform
