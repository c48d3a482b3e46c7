#include "platform/terminal/terminal_renderer.h"

namespace platform {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue, ANSI 1 is red.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Foreground(std::uint8_t attribute) {
  int pc = attribute & 0x0F;
  return pc < 8 ? 30 + kAnsiOfPc[pc] : 90 + kAnsiOfPc[pc - 8];
}
int Background(std::uint8_t attribute) { return 40 + kAnsiOfPc[(attribute >> 4) & 0x07]; }
bool Blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

void AppendParameter(std::string& sgr, int value) {
  if (!sgr.empty()) sgr += ';';
  sgr += std::to_string(value);
}

// Select graphic rendition for a change of colours; from unknown colours it
// resets and sets every part.
std::string ColourChange(std::optional<std::uint8_t> from, std::uint8_t to) {
  std::string parameters;
  if (!from) {
    parameters = "0";
    AppendParameter(parameters, Foreground(to));
    AppendParameter(parameters, Background(to));
    if (Blinks(to)) AppendParameter(parameters, 5);
  } else {
    if (Foreground(*from) != Foreground(to)) AppendParameter(parameters, Foreground(to));
    if (Background(*from) != Background(to)) AppendParameter(parameters, Background(to));
    if (Blinks(*from) != Blinks(to)) AppendParameter(parameters, Blinks(to) ? 5 : 25);
  }
  return parameters.empty() ? std::string{} : "\x1b[" + parameters + "m";
}

std::string CursorPosition(int row, int column) {
  std::string out = "\x1b[" + std::to_string(row);
  if (column != 1) out += ";" + std::to_string(column);
  return out + "H";
}

std::size_t IndexOf(int row, int column) { return static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1); }

}  // namespace

TerminalRenderer::TerminalRenderer(GlyphEncoding encoding) : encoding_(encoding) {}

void TerminalRenderer::Invalidate() {
  valid_ = false;
  pen_.reset();
  row_ = column_ = 0;
  cursor_shown_.reset();
}

void TerminalRenderer::MoveTo(std::string& out, int row, int column) {
  if (row_ == row && column_ == column) return;
  out += CursorPosition(row, column);
  row_ = row;
  column_ = column;
}

void TerminalRenderer::Paint(std::string& out, const Cell& cell, int row, int column) {
  MoveTo(out, row, column);
  out += ColourChange(pen_, cell.attribute);
  pen_ = cell.attribute;
  AppendGlyph(out, cell.glyph, encoding_);
  sent_[IndexOf(row, column)] = cell;
  // After the last column terminals differ (pending wrap, or a wider row).
  column_ = column < kScreenColumns ? column + 1 : 0;
  if (column_ == 0) row_ = 0;
}

// Whether rewriting unchanged cells from..to-1 costs fewer bytes than moving
// the cursor over them (only where they need no colour change).
bool TerminalRenderer::CheaperToRepaint(const ScreenModel& screen, int row, int from, int to) const {
  std::size_t bytes = 0;
  for (int column = from; column < to; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.attribute != pen_) return false;
    std::string glyph;
    AppendGlyph(glyph, cell.glyph, encoding_);
    bytes += glyph.size();
  }
  return bytes <= CursorPosition(row, to).size();
}

std::string TerminalRenderer::Frame(const ScreenModel& screen) {
  std::string out;
  const bool repaint = !valid_;
  // Auto-wrap off (DECAWM) for as long as the screen is shown: a terminal
  // that wraps at once (ANSI.SYS, the BBS terminals) would otherwise scroll
  // the whole screen by a line on the last cell of row 25. The farewell
  // turns it back on, so each repaint (after a suspension too) turns it off.
  if (repaint) {
    out += "\x1b[0m\x1b[?7l\x1b[2J";
    autowrap_off_ = true;
  }
  if (!screen.CursorVisible() && cursor_shown_ != false) {
    out += "\x1b[?25l";
    cursor_shown_ = false;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    int column = 1;
    while (column <= kScreenColumns) {
      if (!valid_ || screen.At(row, column) != sent_[IndexOf(row, column)]) {
        Paint(out, screen.At(row, column), row, column);
        ++column;
        continue;
      }
      int next = column;
      while (next <= kScreenColumns && screen.At(row, next) == sent_[IndexOf(row, next)]) ++next;
      if (next <= kScreenColumns && row_ == row && column_ == column && CheaperToRepaint(screen, row, column, next)) {
        for (; column < next; ++column) Paint(out, screen.At(row, column), row, column);
      }
      column = next;
    }
  }
  valid_ = true;
  if (screen.CursorVisible()) {
    // The terminal's cursor keeps the shape the user gave it: no terminal
    // tells reliably what that was, so a shape set here could not be handed
    // back exactly.
    MoveTo(out, screen.Row(), screen.Column());
    if (cursor_shown_ != true) {
      out += "\x1b[?25h";
      cursor_shown_ = true;
    }
  }
  return out;
}

std::string TerminalRenderer::Farewell(const ScreenModel& screen, int terminal_rows) const {
  std::string out = autowrap_off_ ? "\x1b[0m\x1b[?7h" : "\x1b[0m";
  out += "\x1b[?25h";
  int row = screen.Column() == 1 ? screen.Row() : screen.Row() + 1;
  int rows = terminal_rows > 0 ? terminal_rows : kScreenRows;
  if (row > rows) {
    out += CursorPosition(rows, 1) + "\n";
  } else {
    out += CursorPosition(row, 1);
  }
  return out;
}

}  // namespace platform
