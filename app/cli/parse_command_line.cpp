// The command line read with CLI11. Without a command, the arguments are the
// DOS command tail of old: "/M" alone (any case) is the unattended run,
// nothing at all the console, anything else a usage error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/command_line_options.h"
#include "app/cli/shown_text.h"
#include "app/game/command_tail.h"

namespace app::cli {

namespace {

constexpr const char* kUsageHead =
    "Usage: configtool [-C DIR] [/M | COMMAND [OPTIONS]]\n"
    "The sysop's configuration and maintenance console of the Brimox BBS game.\n"
    "Run it in the game's directory, or name that directory with -C.\n"
    "\n"
    "  (none)              the console: node setup, game reset, daily maintenance\n"
    "  /M                  the daily maintenance alone, unattended (from cron);\n"
    "                      plain lines where the output is not a terminal\n"
    "                      or is smaller than 80 x 25\n"
    "  -C, --game-dir DIR  run as if started in DIR (before /M or a command)\n"
    "  /?, -h, --help      this text\n"
    "  --version           the version\n"
    "\n"
    "Commands (configtool COMMAND --help for each one's options):\n";

constexpr const char* kUsageTail =
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  a failure (the reason on standard error; for /M its report in the output),\n"
    "     or the terminal went away\n"
    "  2  a usage error, or the console without a terminal on standard input and output\n"
    "  3  check found something\n"
    "  75 a game node holds one of the game's files: try again later\n"
    "\n"
    "ESCDELAY (milliseconds, at most 1000; 100 when unset) is how long Esc waits\n"
    "for the rest of a key's sequence.\n";

// "  name ARGS" in a column of 20, then the text.
std::string UsageLine(std::string_view words, std::string_view text) {
  std::string line = "  " + std::string(words);
  line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
  return line + std::string(text) + "\n";
}

// "a, b or c"
std::string ListedNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

}  // namespace

std::string UsageText() {
  std::string text = kUsageHead;
  std::vector<std::string> with_json;
  for (const CommandEntry* entry : Commands()) {
    text += UsageLine(entry->synopsis, entry->summary);
    if (entry->json) with_json.push_back(entry->name);
  }
  text += UsageLine("--json", "after " + ListedNames(with_json) + ": one JSON document");
  return text + kUsageTail;
}

namespace {

constexpr const char* kExitFooter =
    "\nExit status: 0 done; 1 a failure (the reason on standard error); 2 a usage error;\n"
    "3 check found something; 75 a game node holds one of the game's files (try later).";

CLI::App* AddCommand(CLI::App& app, const char* name, const char* description) {
  CLI::App* command = app.add_subcommand(name, description);
  command->footer(kExitFooter);
  command->allow_extras(false);
  return command;
}

CommandLine UsageError(std::string text) {
  CommandLine line;
  line.invocation = Invocation::kUsageError;
  // The arguments are shown as they were given, minus what a terminal would act on.
  line.text = "configtool: " + ShownFileName(text) + "\nTry 'configtool --help'.\n";
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  CLI::App app("The sysop's configuration and maintenance console of the Brimox BBS game.", "configtool");
  app.set_help_flag("-h,--help", "this help");
  // The same words on every system: a DIR such as "/backups" is a folder,
  // never an option in Windows' style; /M and /? are read from the command
  // tail that the parser leaves, as everywhere.
  app.allow_windows_style_options(false);
  bool version = false;
  app.add_flag("--version", version, "the version");
  // An empty DIR (an unset variable in a cron line) names no directory:
  // never the one the job happens to start in.
  bool empty_game_directory = false;
  app.add_option_function<std::string>(
      "-C,--game-dir",
      [&line, &empty_game_directory](const std::string& directory) {
        if (directory.empty()) empty_game_directory = true;
        line.game_directory = directory;
      },
      "run as if started in DIR");
  // "--game-dir=" with nothing after the sign would take the next word.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--game-dir=") empty_game_directory = true;
  }

  // Each command gets its options bound to an object of its own; the one
  // the words choose is kept, with what they gave.
  std::vector<std::pair<const CommandEntry*, std::unique_ptr<Command>>> commands;
  for (const CommandEntry* entry : Commands()) {
    std::unique_ptr<Command> command = entry->make();
    command->AddOptions(*AddCommand(app, entry->name, entry->description));
    commands.emplace_back(entry, std::move(command));
  }

  // Without a command the arguments are the old command tail.
  app.allow_extras();
  app.require_subcommand(0, 1);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    line.invocation = Invocation::kHelp;
    line.text = app.get_subcommands().empty() ? UsageText() : app.help();
    return line;
  } catch (const CLI::ParseError& error) {
    return UsageError(error.what());
  }

  if (empty_game_directory) return UsageError("-C, --game-dir: the directory is empty (nothing was changed)");
  const std::vector<std::string> extras = app.remaining();
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (!chosen.empty()) {
    if (!extras.empty()) return UsageError("not understood: " + extras.front());
    for (auto& [entry, command] : commands) {
      if (chosen.front()->get_name() != entry->name) continue;
      line.invocation = Invocation::kCommand;
      line.entry = entry;
      line.command = std::move(command);
      line.json = entry->json && chosen.front()->count("--json") > 0;
    }
    return line;
  }
  if (version) {
    if (!extras.empty()) return UsageError("not understood: " + extras.front());
    line.invocation = Invocation::kVersion;
    return line;
  }
  // The tail as DOS handed it over: the arguments joined with spaces.
  std::vector<const char*> tail_arguments{"configtool"};
  for (const std::string& extra : extras) tail_arguments.push_back(extra.c_str());
  line.tail = game::CommandTail(static_cast<int>(tail_arguments.size()), tail_arguments.data());
  if (line.tail.find_first_not_of(' ') == std::string::npos) {
    line.invocation = Invocation::kConsole;
  } else if (game::IsMaintenanceSwitch(line.tail)) {
    line.invocation = Invocation::kUnattended;
  } else if (game::InformationSwitchOf(line.tail) == game::InformationSwitch::kHelp) {
    line.invocation = Invocation::kHelp;
    line.text = UsageText();
  } else if (extras.size() > 1 && game::IsMaintenanceSwitch(extras.front())) {
    return UsageError("not understood: " + extras[1] + " (/M takes nothing after it)");
  } else {
    return UsageError("not understood: " + extras.front());
  }
  return line;
}

}  // namespace app::cli
