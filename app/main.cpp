// ConfigTool's entry point: reads the command line, then runs one of the
// sysop's commands, or picks the console the run needs (the terminal, or
// plain lines for an unattended run whose output is not a terminal), runs
// ConfigTool and hands the terminal back before returning its exit status.
// The screen belongs to standard output: an unattended run whose output is a
// terminal draws there (unless it is a job in the background), and reads keys
// only where its input is the terminal. Each run that changes or checks the
// game is recorded in the game's cfgtool.log, and also sent to the system's
// log where no terminal watches the run.
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/command_failure.h"
#include "app/cli/command_line_options.h"
#include "app/cli/run_command.h"
#include "app/game/exit_status.h"
#include "app/cli/host_path.h"
#include "app/cli/shown_text.h"
#include "app/config_tool.h"
#include "app/game/run_log.h"
#include "platform/console/console.h"
#include "platform/core/fatal_error.h"
#include "platform/core/wall_clock.h"
#include "platform/files/file_services.h"
#include "platform/host/ending_signals.h"
#include "platform/host/program_arguments.h"
#include "platform/host/run_limit.h"
#include "platform/host/system_log.h"
#include "platform/host/standard_streams.h"
#include "platform/terminal/plain_lines_device.h"
#include "platform/terminal/screen_device.h"
#include "platform/terminal/system_terminal.h"

namespace {

using app::cli::CommandLine;
using app::cli::Invocation;

// A message that may hold a name the sysop typed or the system gave: through
// the standard stream's own output, which a console shows in every code page.
void WriteMessage(const std::string& text) {
  platform::StandardStreamOutput(platform::StandardStream::kError)->Write(text);
}

constexpr std::chrono::milliseconds kRunLimit = std::chrono::hours(1);
constexpr std::chrono::milliseconds kRunLimitGrace = std::chrono::minutes(1);

// A signal held over a step's commit ends the run once the run has reported
// it (the terminal is handed back by then), and what the C streams keep goes
// out first.
int Released(int status) {
  std::fflush(nullptr);
  platform::ReleaseEndingSignals();
  return status;
}

int Run(std::string_view tail, platform::Console& console, platform::FileServices& files, app::game::RunLog& log) {
  try {
    return app::RunConfigTool(tail, console, files, &log);
  } catch (const platform::ProgramEnd& end) {
    return end.status;  // the terminal went away, even during the fatal error report
  }
}

// The menu, or the /M run.
int RunConsole(const CommandLine& line, platform::FileServices& files, app::game::RunLog& log) {
  const bool input_terminal = platform::StandardInputIsTerminal();
  const bool output_terminal = platform::StandardOutputIsTerminal();
  const bool unattended = line.invocation == Invocation::kUnattended;
  if (!(input_terminal && output_terminal) && !unattended) {
    std::fputs("configtool: the console needs a terminal on standard input and output "
               "(for the unattended daily maintenance use /M)\n",
               stderr);
    return app::game::kExitUsage;
  }
  // Plain lines also for a job in the background: the screen is the
  // foreground's (taking the terminal's modes would stop it).
  if (!output_terminal || (unattended && !platform::InForegroundOfStandardOutput())) {
    platform::PlainLinesDevice device;
    platform::Console console(device);
    return Run(line.tail, console, files, log);
  }
  // Nobody answers an unattended run: on a terminal too small for the
  // screen its texts are shown as lines rather than hidden by the notice.
  // It reads keys only where a person can press one (a console that Task
  // Scheduler made has nobody at it, and a failure's report would wait).
  const bool keyboard = unattended ? platform::KeyCanBePressedAtStandardInput() : input_terminal;
  const std::unique_ptr<platform::ConsoleDevice> device =
      platform::OpenScreenDevice({.keyboard = keyboard, .lines_while_too_small = unattended});
  platform::Console console(*device);
  return Run(line.tail, console, files, log);
}

int RunCommand(const CommandLine& line, platform::FileServices& files, const std::string& start_directory,
               app::game::RunLog& log) {
  const std::unique_ptr<platform::TextOutput> out = platform::StandardStreamOutput(platform::StandardStream::kOutput);
  const std::unique_ptr<platform::TextOutput> err = platform::StandardStreamOutput(platform::StandardStream::kError);
  app::cli::CommandContext context{files, *out, *err, platform::TerminalGlyphEncoding(), platform::RealWallClock(),
                                   start_directory, &log};
  context.terminal_columns = platform::StandardOutputColumns();
  return app::cli::RunCommand(*line.command, context, line.json);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any file is opened or anything written.
  if (platform::PrepareStandardStreams() != 0) return 1;
  platform::FailWritesBeyondFileSizeLimit();
  const std::vector<std::string> words = platform::ProgramArguments(argc, argv);
  std::vector<const char*> word_pointers;
  for (const std::string& word : words) word_pointers.push_back(word.c_str());
  const CommandLine line = app::cli::ParseCommandLine(argc, word_pointers.data());
  switch (line.invocation) {
    case Invocation::kHelp:
      std::fputs(line.text.c_str(), stdout);
      return app::game::kExitSuccess;
    case Invocation::kVersion:
      std::printf("configtool %s\n", CONFIGTOOL_VERSION);
      return app::game::kExitSuccess;
    case Invocation::kUsageError:
      WriteMessage(line.text);
      return app::game::kExitUsage;
    default:
      break;
  }
  // Nobody watches the runs but the menu's: an hour beyond what --wait allows.
  if (line.invocation != Invocation::kConsole) {
    platform::LimitRunTime(kRunLimit + (line.command ? line.command->LongestWait() : std::chrono::seconds(0)),
                           kRunLimitGrace);
  }
  try {
    // Where the command was started, and the one set of file services of
    // the run, in the game directory.
    const std::string start_directory = platform::ProcessDirectory(platform::host::RealHost());
    const std::string game =
        line.game_directory ? app::cli::HostPathFrom(start_directory, *line.game_directory) : start_directory;
    platform::FileServices files(platform::host::RealHost(), game);
    if (line.game_directory) {
      // -C names a directory that must be there: nothing else stands in for it.
      try {
        files.List(".");
      } catch (const platform::FatalError& error) {
        const app::cli::CommandFailure failure(game, error.Message(), app::game::kExitFailure);
        if (line.json) std::fputs(app::cli::FailureDocument(failure).c_str(), stdout);
        WriteMessage("configtool: " + failure.Text() + "\n");
        return app::game::kExitFailure;
      }
    }
    const bool watched = platform::StandardInputIsTerminal() || platform::StandardOutputIsTerminal();
    app::game::RunLog log(platform::host::RealHost(), game, platform::RealWallClock(),
                          watched ? std::function<void(std::string_view)>{} : platform::SendToSystemLog);
    if (line.invocation == Invocation::kCommand) return Released(RunCommand(line, files, start_directory, log));
    const int status = RunConsole(line, files, log);
    // The terminal is handed back by now.
    for (const std::string& problem : log.Problems())
      std::fprintf(stderr, "%s\n", app::cli::ShownFileName(problem).c_str());
    return Released(status);
  } catch (const std::exception& error) {
    // The device is gone by now, so the terminal is sane for this line.
    WriteMessage("configtool: " + app::cli::ShownFileName(error.what()) + "\n");
    return Released(1);
  }
}
