#pragma once
// The console window on Windows behind the system console seam: the cells
// written with WriteConsoleOutputW at the window's top left, keys read with
// ReadConsoleInputW, the window's size from the screen buffer's.
#include <memory>

#include "platform/terminal/system_console.h"

namespace platform {

// Takes the console on standard output, and standard input with the
// `keyboard` (it must be the console too; without, the console's own input
// is held, so that typing is not echoed, but its keys are nobody's). Throws
// std::runtime_error where standard output is not a console.
std::unique_ptr<SystemConsole> OpenWindowsConsole(bool keyboard);

}  // namespace platform
