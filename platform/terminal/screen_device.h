#pragma once
// The console on the screen of standard output, as the system offers one:
// the terminal on POSIX, the console window on Windows. Each system's folder
// makes its own.
#include <memory>

#include "platform/console/console_device.h"

namespace platform {

struct ScreenOptions {
  // Keys from standard input, which must be the screen's too; without, no
  // key ever comes.
  bool keyboard = true;
  // While the screen is smaller than 80 x 25, the texts the program writes
  // go out as plain lines instead of the notice to enlarge it.
  bool lines_while_too_small = false;
};

// Takes the screen on standard output (and the keyboard with it); throws
// std::runtime_error where standard output is not one. The device hands it
// back when it goes.
std::unique_ptr<ConsoleDevice> OpenScreenDevice(ScreenOptions options);

}  // namespace platform
