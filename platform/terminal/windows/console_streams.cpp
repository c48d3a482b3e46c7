// Whether the standard streams are the console, as GetConsoleMode tells:
// it succeeds on a console's handles only, never on a file or a pipe; and
// the width of the console's window.
#include <windows.h>

#include "platform/terminal/system_terminal.h"

namespace platform {
namespace {

bool IsConsole(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The process's window station is the one that shows on a screen and takes
// the keyboard: not the hidden one of a service, or of a task that runs
// whether its user is logged on or not.
bool OnTheInteractiveStation() {
  const HWINSTA station = GetProcessWindowStation();
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  return station != nullptr && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, &needed) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

// The window's width: a line wider than the window but not the buffer does
// not wrap, yet the part past the window is out of sight.
std::optional<int> StandardOutputColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!StandardOutputIsTerminal() || !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return std::nullopt;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return columns;
}

// The console's window (in a terminal program, the stand-in window that
// follows the terminal's) shown on the interactive station. A hidden
// console has no one at its keyboard: a wait there would never end.
bool KeyCanBePressedAtStandardInput() {
  if (!StandardInputIsTerminal() || !OnTheInteractiveStation()) return false;
  const HWND window = GetConsoleWindow();
  return window != nullptr && IsWindowVisible(window);
}

// A console has no background jobs: whoever runs in it may take it.
bool InForegroundOfStandardOutput() { return true; }

}  // namespace platform
