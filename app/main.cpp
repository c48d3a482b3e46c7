// ConfigTool's entry point: reads the command line, then runs one of the
// sysop's commands, or picks the console the run needs (the terminal, or
// plain lines for an unattended run whose output is not a terminal), runs
// ConfigTool and hands the terminal back before returning its exit status.
// The screen belongs to standard output: an unattended run whose output is a
// terminal draws there (unless it is a job in the background), and reads keys
// only where its input is the terminal.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_failure.h"
#include "app/cli/command_line_options.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/host_path.h"
#include "app/cli/shown_text.h"
#include "app/config_tool.h"
#include "platform/console/console.h"
#include "platform/core/fatal_error.h"
#include "platform/core/wall_clock.h"
#include "platform/files/file_services.h"
#include "platform/host/program_arguments.h"
#include "platform/host/run_limit.h"
#include "platform/host/standard_streams.h"
#include "platform/terminal/plain_lines_device.h"
#include "platform/terminal/screen_device.h"
#include "platform/terminal/system_terminal.h"

namespace {

using app::cli::Command;
using app::cli::CommandLine;

constexpr std::chrono::milliseconds kRunLimit = std::chrono::hours(1);
constexpr std::chrono::milliseconds kRunLimitGrace = std::chrono::minutes(1);

int Run(std::string_view tail, platform::Console& console, platform::FileServices& files) {
  try {
    return app::RunConfigTool(tail, console, files);
  } catch (const platform::ProgramEnd& end) {
    return end.status;  // the terminal went away, even during the fatal error report
  }
}

// The menu, or the /M run.
int RunConsole(const CommandLine& line, platform::FileServices& files) {
  const bool input_terminal = platform::StandardInputIsTerminal();
  const bool output_terminal = platform::StandardOutputIsTerminal();
  const bool unattended = line.command == Command::kUnattended;
  if (!(input_terminal && output_terminal) && !unattended) {
    std::fputs("configtool: the console needs a terminal on standard input and output "
               "(for the unattended daily maintenance use /M)\n",
               stderr);
    return app::cli::kExitUsage;
  }
  // Plain lines also for a job in the background: the screen is the
  // foreground's (taking the terminal's modes would stop it).
  if (!output_terminal || (unattended && !platform::InForegroundOfStandardOutput())) {
    platform::PlainLinesDevice device;
    platform::Console console(device);
    return Run(line.tail, console, files);
  }
  // Nobody answers an unattended run: on a terminal too small for the
  // screen its texts are shown as lines rather than hidden by the notice.
  const std::unique_ptr<platform::ConsoleDevice> device =
      platform::OpenScreenDevice({.keyboard = input_terminal, .lines_while_too_small = unattended});
  platform::Console console(*device);
  return Run(line.tail, console, files);
}

int RunCommand(CommandLine line, platform::FileServices& files, const std::string& start_directory) {
  // The folders named on the command line, from where the command was started.
  if (!line.backup_directory.empty()) line.backup_directory = app::cli::HostPathFrom(start_directory, line.backup_directory);
  if (line.backup_first) line.backup_first = app::cli::HostPathFrom(start_directory, *line.backup_first);
  const std::unique_ptr<platform::TextOutput> out = platform::StandardStreamOutput(platform::StandardStream::kOutput);
  const std::unique_ptr<platform::TextOutput> err = platform::StandardStreamOutput(platform::StandardStream::kError);
  app::cli::CommandContext context{files, *out, *err, platform::LocaleGlyphEncoding(), platform::RealWallClock()};
  return app::cli::RunCommand(line, context);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any file is opened or anything written.
  if (platform::PrepareStandardStreams() != 0) return 1;
  const std::vector<std::string> words = platform::ProgramArguments(argc, argv);
  std::vector<const char*> word_pointers;
  for (const std::string& word : words) word_pointers.push_back(word.c_str());
  const CommandLine line = app::cli::ParseCommandLine(argc, word_pointers.data());
  switch (line.command) {
    case Command::kHelp:
      std::fputs(line.text.c_str(), stdout);
      return app::cli::kExitSuccess;
    case Command::kVersion:
      std::printf("configtool %s\n", CONFIGTOOL_VERSION);
      return app::cli::kExitSuccess;
    case Command::kUsageError:
      std::fputs(line.text.c_str(), stderr);
      return app::cli::kExitUsage;
    default:
      break;
  }
  // Nobody watches the runs but the menu's: an hour beyond what --wait allows.
  if (line.command != Command::kConsole) {
    platform::LimitRunTime(kRunLimit + std::chrono::seconds(line.maintain.wait_seconds), kRunLimitGrace);
  }
  try {
    // Where the command was started: the process's directory, as the file services find it.
    std::optional<platform::FileServices> files;
    files.emplace();
    const std::string start_directory = files->CurrentDirectory();
    if (line.game_directory) {
      const std::string game = app::cli::HostPathFrom(start_directory, *line.game_directory);
      files.emplace(platform::host::RealHost(), game);
      // -C names a directory that must be there: nothing else stands in for it.
      try {
        files->List(".");
      } catch (const platform::FatalError& error) {
        const app::cli::CommandFailure failure(game, error.Message(), app::cli::kExitFailure);
        std::fprintf(stderr, "configtool: %s\n", failure.Text().c_str());
        return app::cli::kExitFailure;
      }
    }
    if (line.command == Command::kConsole || line.command == Command::kUnattended) return RunConsole(line, *files);
    return RunCommand(line, *files, start_directory);
  } catch (const std::exception& error) {
    // The device is gone by now, so the terminal is sane for this line.
    std::fprintf(stderr, "configtool: %s\n", app::cli::ShownFileName(error.what()).c_str());
    return 1;
  }
}
