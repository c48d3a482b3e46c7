// ConfigTool's entry point: picks the console the run needs (the terminal,
// or plain lines for an unattended run whose output is not a terminal), runs
// ConfigTool and hands the terminal back before returning its exit status.
// The screen belongs to standard output: an unattended run whose output is a
// terminal draws there (unless it is a job in the background), and reads keys
// only where its input is the terminal.
#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/config_tool.h"
#include "platform/console/console.h"
#include "platform/core/fatal_error.h"
#include "platform/file_services.h"
#include "platform/standard_streams.h"
#include "platform/terminal/plain_lines_device.h"
#include "platform/terminal/system_terminal.h"
#include "platform/terminal/terminal_device.h"

namespace {

constexpr const char* kUsage =
    "Usage: configtool [/M]\n"
    "The sysop's configuration and maintenance console of the Brimox BBS game.\n"
    "Run it in the game's directory.\n"
    "\n"
    "  (none)          the console: node setup, game reset, daily maintenance\n"
    "  /M              the daily maintenance alone, unattended (from cron);\n"
    "                  plain lines where the output is not a terminal\n"
    "                  or is smaller than 80 x 25\n"
    "  /?, -h, --help  this text\n"
    "  --version       the version\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  a failure (its report is in the output), or the terminal went away\n"
    "  2  the console without a terminal on standard input and output\n"
    "\n"
    "ESCDELAY (milliseconds, at most 1000; 100 when unset) is how long Esc waits\n"
    "for the rest of a key's sequence.\n";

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
  const bool input_terminal = platform::StandardInputIsTerminal();
  const bool output_terminal = platform::StandardOutputIsTerminal();
  const bool unattended = app::IsMaintenanceSwitch(tail);
  if (!(input_terminal && output_terminal) && !unattended) {
    std::fputs("configtool: the console needs a terminal on standard input and output "
               "(for the unattended daily maintenance use /M)\n",
               stderr);
    return 2;
  }
  try {
    platform::FileServices files;
    // Plain lines also for a job in the background: the screen is the
    // foreground's.
    if (!output_terminal || (unattended && !platform::InForegroundOfStandardOutput())) {
      platform::PlainLinesDevice device;
      platform::Console console(device);
      return Run(tail, console, files);
    }
    // Nobody answers an unattended run: on a terminal too small for the
    // screen its texts are shown as lines rather than hidden by the notice.
    platform::TerminalDevice device({.keyboard = input_terminal, .lines_while_too_small = unattended});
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
