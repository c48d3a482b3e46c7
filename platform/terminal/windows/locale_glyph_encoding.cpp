// The console's output code page: raw code page 437 bytes where it is 437,
// UTF-8 otherwise (also with no console, for output to a file).
#include <windows.h>

#include <string>

#include "platform/terminal/system_terminal.h"

namespace platform {

GlyphEncoding LocaleGlyphEncoding() {
  const UINT code_page = GetConsoleOutputCP();
  return GlyphEncodingOfCodeset("CP" + std::to_string(code_page));
}

}  // namespace platform
