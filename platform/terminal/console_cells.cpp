#include "platform/terminal/console_cells.h"

#include "platform/core/code_page_437.h"

namespace platform {

ConsoleCell ConsoleCellOf(const Cell& cell) {
  // Every glyph of code page 437 is in the Basic Multilingual Plane: one
  // UTF-16 unit each.
  return ConsoleCell{static_cast<char16_t>(Cp437ToUnicode(cell.glyph)), cell.attribute};
}

}  // namespace platform
