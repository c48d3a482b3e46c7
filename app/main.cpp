// ConfigTool's entry point: picks the console the run needs (the terminal,
// or plain lines for an unattended run whose output is not a terminal), runs
// ConfigTool and hands the terminal back before returning its exit status.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/config_tool.h"
#include "platform/console.h"
#include "platform/fatal_error.h"
#include "platform/file_services.h"
#include "platform/plain_lines_device.h"
#include "platform/standard_streams.h"
#include "platform/terminal_device.h"

namespace {

constexpr const char* kUsage =
    "Usage: configtool [/M]\n"
    "The sysop's configuration and maintenance console of the Brimox BBS game.\n"
    "Run it in the game's directory.\n"
    "\n"
    "  (none)          the console: node setup, game reset, daily maintenance\n"
    "  /M              the daily maintenance alone, unattended (from cron);\n"
    "                  plain lines where the output is not a terminal\n"
    "  /?, -h, --help  this text\n"
    "  --version       the version\n";

int Run(std::string_view tail, platform::Console& console, platform::FileServices& files) {
  try {
    return app::RunConfigTool(tail, console, files);
  } catch (const platform::ProgramEnd& end) {
    return end.status;  // the terminal went away, even during the fatal error report
  }
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any file is opened.
  if (platform::OpenClosedStandardStreams() != 0) return 1;
  const std::string tail = app::CommandTail(argc, argv);
  switch (app::InformationSwitchOf(tail)) {
    case app::InformationSwitch::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case app::InformationSwitch::kVersion:
      std::printf("configtool %s\n", CONFIGTOOL_VERSION);
      return 0;
    case app::InformationSwitch::kNone:
      break;
  }
  const bool on_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  const bool unattended = app::IsMaintenanceSwitch(tail);
  if (!on_terminal && !unattended) {
    std::fputs("configtool: the console needs a terminal on standard input and output "
               "(for the unattended daily maintenance use /M)\n",
               stderr);
    return 2;
  }
  try {
    platform::FileServices files;
    if (!on_terminal) {
      platform::PlainLinesDevice device;
      platform::Console console(device);
      return Run(tail, console, files);
    }
    platform::TerminalDevice device;
    platform::Console console(device);
    const int status = Run(tail, console, files);
    device.Close();
    return status;
  } catch (const std::exception& error) {
    // The device is gone by now, so the terminal is sane for this line.
    std::fprintf(stderr, "configtool: %s\n", error.what());
    return 1;
  }
}
