#pragma once
// The command line as ConfigTool understood it: the console, the unattended
// /M run, one of the sysop's commands with its options, help or the version,
// or a usage error that says what was not understood.
#include <memory>
#include <optional>
#include <string>

#include "app/cli/command.h"

namespace app::cli {

enum class Invocation {
  kConsole,     // no command: the menu
  kUnattended,  // /M
  kHelp,        // print `text`
  kVersion,
  kUsageError,  // print `text` on standard error
  kCommand,     // run `command`
};

struct CommandLine {
  Invocation invocation = Invocation::kConsole;
  std::optional<std::string> game_directory;  // -C DIR
  std::string tail;                           // kUnattended: the tail as DOS would hand it over
  std::string text;                           // kHelp, kUsageError
  const CommandEntry* entry = nullptr;        // kCommand
  std::unique_ptr<Command> command;           // kCommand, holding the options given
  bool json = false;                          // kCommand: --json was given
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What `configtool --help` prints, its commands taken from the list.
std::string UsageText();

}  // namespace app::cli
