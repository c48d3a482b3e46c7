// The screen on Windows: the console window on standard output, drawn cell by cell.
#include "platform/terminal/screen_device.h"

#include "platform/terminal/cell_console_device.h"
#include "platform/terminal/windows/windows_console.h"

namespace platform {

std::unique_ptr<ConsoleDevice> OpenScreenDevice(ScreenOptions options) {
  return std::make_unique<CellConsoleDevice>(OpenWindowsConsole(options.keyboard), options);
}

}  // namespace platform
