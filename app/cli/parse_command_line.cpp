// The command line read with CLI11. Without a command, the arguments are the
// DOS command tail of old: "/M" alone (any case) is the unattended run,
// nothing at all the console, anything else a usage error.
#include <CLI/CLI.hpp>

#include "app/cli/command_line_options.h"
#include "app/cli/shown_text.h"
#include "app/game/command_tail.h"

namespace app::cli {

const char* const kUsageText =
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
    "Commands (configtool COMMAND --help for each one's options):\n"
    "  nodes               every node<N>.cfg: node, drop file, BBS name, sysop\n"
    "  node N              node N's four answers; with options, writes node<N>.cfg\n"
    "  players             every record of player.dat and what the next passes do to it\n"
    "  maintain            the daily maintenance with the rules of /M, as a report\n"
    "  reset --yes         the game reset, without the question\n"
    "  backup DIR          a copy of the game's files in a new folder under DIR\n"
    "  check               a health report of the game directory\n"
    "  --json              after nodes, node, players, maintain or check: one JSON document\n"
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

void AddJson(CLI::App* command, CommandLine& line) {
  command->add_flag("--json", line.json, "one JSON document on standard output, texts in UTF-8");
}

// Options given with an empty text stay given: the command refuses them.
void AddAnswer(CLI::App* command, const char* name, std::optional<std::string>& value, const char* description) {
  command->add_option_function<std::string>(name, [&value](const std::string& text) { value = text; }, description);
}

CommandLine UsageError(std::string text) {
  CommandLine line;
  line.command = Command::kUsageError;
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
  app.add_option_function<std::string>(
      "-C,--game-dir", [&line](const std::string& directory) { line.game_directory = directory; },
      "run as if started in DIR");

  CLI::App* nodes = AddCommand(app, "nodes", "Every node<N>.cfg of the game directory, node ascending.");
  AddJson(nodes, line);

  CLI::App* node = AddCommand(app, "node",
                              "Node N's four answers; with any of the options, writes node<N>.cfg by the node setup's "
                              "rules (an option left out keeps the node's value; a new node needs all four).");
  node->add_option("N", line.node.node_text, "the node number, as the node setup reads it (1 to 99)")->required();
  AddAnswer(node, "--drop-file", line.node.drop_file, "the drop file's path, its name included");
  AddAnswer(node, "--bbs-name", line.node.bbs_name, "the BBS's name");
  AddAnswer(node, "--sysop-first", line.node.sysop_first, "the sysop's first name");
  AddAnswer(node, "--sysop-last", line.node.sysop_last, "the sysop's last name");
  AddJson(node, line);

  CLI::App* players = AddCommand(app, "players",
                                 "Every record of player.dat, and what the next menu pass (7 days) and the next /M "
                                 "pass (14 days) would do to it; then the totals. Reads only.");
  AddJson(players, line);

  CLI::App* maintain = AddCommand(app, "maintain",
                                  "The daily maintenance with the rules of /M (14 days, mail kept): one line per "
                                  "removed or blanked player, then the totals.");
  maintain->add_flag("--menu-rules", line.maintain.menu_rules,
                     "the menu's rules: 7 days, the removed players' mail and DATA/dh.dat deleted");
  maintain->add_flag("--dry-run", line.maintain.dry_run, "the same report, nothing changed");
  maintain->add_option("--wait", line.maintain.wait_seconds,
                       "when a game node holds a file, wait up to SECONDS for it instead of failing")
      ->type_name("SECONDS")
      ->check(CLI::Range(0, 86400));
  AddJson(maintain, line);

  CLI::App* reset = AddCommand(app, "reset",
                               "The menu's game reset without the question: player.dat, all mail and DATA/dh.dat "
                               "deleted, DATA/umn.dat holding 1. Refused without --yes.");
  reset->add_flag("--yes", line.yes, "yes, reset the game");
  reset->add_option("--backup", line.backup_first, "back up into a new folder under DIR first; reset only when the backup is complete")
      ->type_name("DIR");

  CLI::App* backup = AddCommand(app, "backup",
                                "A consistent copy (under read locks) of player.dat, the node files, DATA and MAIL in "
                                "a new folder under DIR named after the date and time, which it prints.");
  backup->add_option("DIR", line.backup_directory, "where the new folder is made")->required();

  CLI::App* check = AddCommand(app, "check",
                               "A health report of the game directory; exit status 3 when it finds anything.");
  check->add_flag("--fix", line.fix,
                  "remove the leftovers of an interrupted run (only those, and only where no process holds them)");
  AddJson(check, line);

  // Without a command the arguments are the old command tail.
  app.allow_extras();
  app.require_subcommand(0, 1);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    line.command = Command::kHelp;
    line.text = app.get_subcommands().empty() ? kUsageText : app.help();
    return line;
  } catch (const CLI::ParseError& error) {
    return UsageError(error.what());
  }

  const std::vector<std::string> extras = app.remaining();
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (!chosen.empty()) {
    if (!extras.empty()) return UsageError("not understood: " + extras.front());
    const std::string& name = chosen.front()->get_name();
    for (auto [command_name, command] :
         {std::pair{"nodes", Command::kNodes}, std::pair{"node", Command::kNode}, std::pair{"players", Command::kPlayers},
          std::pair{"maintain", Command::kMaintain}, std::pair{"reset", Command::kReset},
          std::pair{"backup", Command::kBackup}, std::pair{"check", Command::kCheck}}) {
      if (name == command_name) line.command = command;
    }
    return line;
  }
  if (version) {
    if (!extras.empty()) return UsageError("not understood: " + extras.front());
    line.command = Command::kVersion;
    return line;
  }
  // The tail as DOS handed it over: the arguments joined with spaces.
  std::vector<const char*> tail_arguments{"configtool"};
  for (const std::string& extra : extras) tail_arguments.push_back(extra.c_str());
  line.tail = game::CommandTail(static_cast<int>(tail_arguments.size()), tail_arguments.data());
  if (line.tail.find_first_not_of(' ') == std::string::npos) {
    line.command = Command::kConsole;
  } else if (game::IsMaintenanceSwitch(line.tail)) {
    line.command = Command::kUnattended;
  } else if (game::InformationSwitchOf(line.tail) == game::InformationSwitch::kHelp) {
    line.command = Command::kHelp;
    line.text = kUsageText;
  } else if (extras.size() > 1 && game::IsMaintenanceSwitch(extras.front())) {
    return UsageError("not understood: " + extras[1] + " (/M takes nothing after it)");
  } else {
    return UsageError("not understood: " + extras.front());
  }
  return line;
}

}  // namespace app::cli
