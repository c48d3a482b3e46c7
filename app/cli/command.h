#pragma once
// One of the sysop's commands. Each is one file that defines its class and
// its entry (name, the usage text's words, its --help), and the one list in
// commands.cpp registers it: the parser, the usage text and the tests of the
// manual page and the bash completion all read that list.
#include <chrono>
#include <memory>
#include <span>

#include "app/cli/command_context.h"

namespace CLI {
class App;
}

namespace app::cli {

// A command with the options of one command line.
class Command {
 public:
  virtual ~Command() = default;
  // Declares the command's options on its subcommand of the parser, each
  // bound to this object, which keeps what the command line gives.
  virtual void AddOptions(CLI::App& command) = 0;
  // Runs the command on the game directory (context.files) and returns its
  // exit status; a usage error throws UsageError, a failure CommandFailure
  // or the file services' FatalError.
  virtual int Run(CommandContext& context) = 0;
  // How long the command may wait, as its options allow, for a game node to
  // let go of a file (the bound on a whole run grows by it).
  virtual std::chrono::seconds LongestWait() const { return std::chrono::seconds(0); }
};

struct CommandEntry {
  const char* name;         // "node"
  const char* synopsis;     // "node N": how the usage text names it
  const char* summary;      // the rest of its line in the usage text
  const char* description;  // the first paragraph of `configtool <name> --help`
  bool json;                // takes --json
  std::unique_ptr<Command> (*make)();
};

template <typename CommandClass>
std::unique_ptr<Command> MakeCommand() {
  return std::make_unique<CommandClass>();
}

// Every command, in the order the usage text lists them.
std::span<const CommandEntry* const> Commands();

}  // namespace app::cli
