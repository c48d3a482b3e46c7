#pragma once
// The 80 x 25 colour text screen as the program sees it: cells of a code page
// 437 byte and an attribute byte, a cursor and the current colours, with the
// writing rules of the PC console. The real terminal only ever shows a copy of
// this model, so every screen can be checked cell by cell in a unit test.
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// Rows 1 to 24 scroll; row 25 is reached only by positioning.
inline constexpr int kScrollRows = 24;

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// Attribute byte of a colour pair: background x 16 + (foreground mod 16),
// + 128 for a blinking foreground (16 to 31).
constexpr std::uint8_t AttributeOf(int foreground, int background) {
  return static_cast<std::uint8_t>(background * 16 + foreground % 16 + (foreground >= 16 ? 128 : 0));
}

class ScreenModel {
 public:
  ScreenModel();

  // Rows and columns count from 1.
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool CursorVisible() const { return cursor_visible_; }
  std::uint8_t CurrentAttribute() const { return attribute_; }

  // Out-of-range values are the fatal "Illegal function call".
  void SetColors(int foreground, int background);
  void Locate(int row, int column);
  void LocateColumn(int column);
  // The cursor just past column 80 of its row, as a glyph written in column
  // 80 leaves it: it stands in column 80, and the next glyph goes to column 1
  // of the next row. A field that ends in column 80 puts its cursor there
  // after its last character.
  void LocatePastLastColumn();
  // The cursor shown as an underline (scan lines 6 to 7), or hidden.
  void ShowCursor();
  void HideCursor();

  // Writes in the current colours from the cursor. A text that does not fit in
  // the rest of the row starts on a new line (unless the cursor is in column
  // 1); control codes 7, 9, 10, 11, 12, 13, 28-31 act instead of showing.
  // A glyph written in column 80 leaves the cursor there, as terminals do:
  // only the next glyph goes to column 1 of the next row (scrolling from row
  // 24), so the last cell of a row, and of row 25, can be written without a
  // scroll. Positioning, a cursor move, code 29 and a line end give up that
  // wrap; code 29 then leaves the cursor in column 80, where the PC's cursor
  // on the next row would have stepped back to.
  void Write(std::string_view text);
  // Column 1 of the next row; from row 24 or 25 the screen scrolls.
  void LineEnd();
  // Every cell a space in the current colours; the cursor to row 1, column 1.
  void Clear();

  // Bells rung by code 7 since the last call; the console sounds them.
  int TakeBells();

 private:
  static std::size_t Index(int row, int column);
  void PutGlyph(std::uint8_t glyph);
  void Control(std::uint8_t code);
  void ScrollUp();

  std::array<Cell, kScreenRows * kScreenColumns> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = false;
  bool wrap_pending_ = false;  // a glyph went into column 80; the next one wraps
  std::uint8_t attribute_ = 0x07;
  int bells_ = 0;
};

}  // namespace platform
