#pragma once
// Turns the screen model into the bytes a terminal needs: only the cells that
// changed since the last frame sent, colour changes only where the colours
// change, every cell painted (tmux and screen do not erase in the background
// colour), black always explicit (a light-themed terminal must show black),
// auto-wrap off while the screen is shown (the last cell of row 25 is then
// harmless on terminals that wrap at once as on those that hold the cursor),
// the cursor's shape left as the user has it.
#include <array>
#include <optional>
#include <string>

#include "platform/console/screen_model.h"
#include "platform/core/glyph_encoding.h"

namespace platform {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(GlyphEncoding encoding);

  // The bytes that bring the terminal from the last frame to `screen`; none
  // where nothing the user sees changed.
  std::string Frame(const ScreenModel& screen);
  // The next frame clears the terminal and paints every cell (after a
  // resize, a suspension or a notice drew over the screen).
  void Invalidate();

  // The bytes that hand the terminal back: colours reset, auto-wrap on again
  // where a frame turned it off, the cursor shown at column 1 of the line
  // after the program's output (the cursor's row, or the next one where the
  // cursor stands inside a row).
  std::string Farewell(const ScreenModel& screen, int terminal_rows) const;

 private:
  void MoveTo(std::string& out, int row, int column);
  void Paint(std::string& out, const Cell& cell, int row, int column);
  bool CheaperToRepaint(const ScreenModel& screen, int row, int from, int to) const;

  GlyphEncoding encoding_;
  std::array<Cell, kScreenRows * kScreenColumns> sent_{};
  bool valid_ = false;
  std::optional<std::uint8_t> pen_;  // colours the terminal writes in
  int row_ = 0;                      // where the terminal's cursor is; 0: unknown
  int column_ = 0;
  std::optional<bool> cursor_shown_;
  bool autowrap_off_ = false;  // a frame turned auto-wrap off
};

}  // namespace platform
