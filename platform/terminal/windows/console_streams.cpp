// Whether the standard streams are the console, as GetConsoleMode tells:
// it succeeds on a console's handles only, never on a file or a pipe.
#include <windows.h>

#include "platform/terminal/system_terminal.h"

namespace platform {
namespace {

bool IsConsole(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }
// A console has no background jobs: whoever runs in it may take it.
bool InForegroundOfStandardOutput() { return true; }

}  // namespace platform
