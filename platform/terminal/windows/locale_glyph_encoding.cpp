// On a console, its output code page: raw code page 437 bytes where it is
// 437, UTF-8 otherwise. Output that is no console (a pipe, a file) is UTF-8,
// as on every other system: the console's code page says nothing of what
// reads a file, and a program in a console keeps its code page even with its
// output sent elsewhere.
#include <windows.h>

#include <string>

#include "platform/terminal/system_terminal.h"

namespace platform {

GlyphEncoding LocaleGlyphEncoding() {
  if (!StandardOutputIsTerminal()) return GlyphEncodingOfCodeset("UTF-8");
  const UINT code_page = GetConsoleOutputCP();
  return GlyphEncodingOfCodeset("CP" + std::to_string(code_page));
}

}  // namespace platform
