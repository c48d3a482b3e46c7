// The screen on POSIX: the terminal on standard output.
#include "platform/terminal/screen_device.h"

#include "platform/terminal/system_terminal.h"
#include "platform/terminal/terminal_device.h"

namespace platform {

std::unique_ptr<ConsoleDevice> OpenScreenDevice(ScreenOptions options) {
  return std::make_unique<TerminalDevice>(OpenSystemTerminal(options.keyboard), options);
}

}  // namespace platform
