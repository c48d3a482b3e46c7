/*
 * Keeps the cells, cursor and colours of a text screen and applies the writing rules to them.
 * Write hands each byte to Control, which acts on it, or to PutGlyph, which stores it and advances
 * the cursor; both use LineEnd, which scrolls at the bottom. The shared wrap_pending_ delays the
 * move to the next row after a glyph in column 80.
 */
#include "platform/console/screen_model.h"

#include <algorithm>
#include <utility>

#include "platform/core/fatal_error.h"

namespace platform {
namespace {
[[noreturn]] void IllegalFunctionCall() { throw FatalError("Illegal function call"); }
}  // namespace

ScreenModel::ScreenModel() { cells_.fill(Cell{}); }

std::size_t ScreenModel::Index(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) IllegalFunctionCall();
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

void ScreenModel::SetColors(int foreground, int background) {
  // These ranges keep the attribute in one byte: 31 on 7 gives 112 + 15 + 128 = 255.
  if (foreground < 0 || foreground > 31 || background < 0 || background > 7) IllegalFunctionCall();
  attribute_ = AttributeOf(foreground, background);
}

void ScreenModel::Locate(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) IllegalFunctionCall();
  row_ = row;
  column_ = column;
  wrap_pending_ = false;
}

void ScreenModel::LocateColumn(int column) { Locate(row_, column); }

void ScreenModel::LocatePastLastColumn() {
  // Set directly, because Locate would clear the pending wrap.
  column_ = kScreenColumns;
  wrap_pending_ = true;
}

void ScreenModel::ShowCursor() { cursor_visible_ = true; }

void ScreenModel::HideCursor() { cursor_visible_ = false; }

void ScreenModel::Write(std::string_view text) {
  // From column 71 ten bytes fit (81 - 71) and eleven start a new line; control codes count too.
  if (column_ != 1 && static_cast<int>(text.size()) > kScreenColumns + 1 - column_) LineEnd();
  for (char c : text) {
    auto code = static_cast<std::uint8_t>(c);
    switch (code) {
      case 7: case 9: case 10: case 11: case 12: case 13: case 28: case 29: case 30: case 31:
        Control(code);
        break;
      default:
        PutGlyph(code);
    }
  }
}

void ScreenModel::PutGlyph(std::uint8_t glyph) {
  if (wrap_pending_) LineEnd();
  cells_[Index(row_, column_)] = Cell{glyph, attribute_};
  if (column_ < kScreenColumns) {
    ++column_;
  } else {
    wrap_pending_ = true;
  }
}

void ScreenModel::Control(std::uint8_t code) {
  if (code == 29 && wrap_pending_) {
    wrap_pending_ = false;  // back from column 1 of the next row: column 80 here
    return;
  }
  // A bell moves nothing, and a tab's first space must still wrap.
  if (code != 7 && code != 9) wrap_pending_ = false;
  switch (code) {
    case 7: ++bells_; break;
    case 9:
      // From column 5, four spaces reach column 9. After column 80 the pending wrap ends the loop;
      // otherwise the tab would run on into the next row.
      do PutGlyph(' ');
      while (!wrap_pending_ && column_ % 8 != 1);
      break;
    case 10: case 13: LineEnd(); break;
    case 11: row_ = 1; column_ = 1; break;
    case 12: Clear(); break;
    case 28: if (column_ < kScreenColumns) ++column_; break;
    case 29:
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = kScreenColumns;
      }
      break;
    // From row 25 this code does nothing.
    case 30: if (row_ > 1 && row_ <= kScrollRows) --row_; break;
    case 31: if (row_ < kScrollRows) ++row_; break;
    default: break;
  }
}

void ScreenModel::LineEnd() {
  wrap_pending_ = false;
  column_ = 1;
  if (row_ >= kScrollRows) {
    ScrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void ScreenModel::ScrollUp() {
  std::copy(cells_.begin() + kScreenColumns, cells_.begin() + kScrollRows * kScreenColumns, cells_.begin());
  // Blanks row 24, cells 1840 to 1919; row 25 stays untouched.
  std::fill(cells_.begin() + (kScrollRows - 1) * kScreenColumns, cells_.begin() + kScrollRows * kScreenColumns,
            Cell{' ', attribute_});
}

void ScreenModel::Clear() {
  cells_.fill(Cell{' ', attribute_});
  row_ = 1;
  column_ = 1;
  wrap_pending_ = false;
}

int ScreenModel::TakeBells() { return std::exchange(bells_, 0); }

}  // namespace platform
