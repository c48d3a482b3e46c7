#pragma once
// The command line as ConfigTool understood it: the console, the unattended
// /M run, one of the sysop's commands with its options, help or the version,
// or a usage error that says what was not understood.
#include <optional>
#include <string>

namespace app::cli {

enum class Command {
  kConsole,     // no command: the menu
  kUnattended,  // /M
  kHelp,        // print `text`
  kVersion,
  kUsageError,  // print `text` on standard error
  kNodes,
  kNode,
  kPlayers,
  kMaintain,
  kReset,
  kBackup,
  kCheck,
};

struct NodeOptions {
  std::string node_text;  // as the dialog reads it
  // Each one left out keeps the node's current value.
  std::optional<std::string> drop_file;
  std::optional<std::string> bbs_name;
  std::optional<std::string> sysop_first;
  std::optional<std::string> sysop_last;
  bool Writes() const { return drop_file || bbs_name || sysop_first || sysop_last; }
};

struct MaintainOptions {
  bool menu_rules = false;  // 7 days, the removed players' mail and DATA/dh.dat deleted
  bool dry_run = false;
  int wait_seconds = 0;     // for a file a game node holds
};

struct CommandLine {
  Command command = Command::kConsole;
  std::optional<std::string> game_directory;  // -C DIR
  std::string tail;                           // kUnattended: the tail as DOS would hand it over
  std::string text;                           // kHelp, kUsageError
  bool json = false;
  NodeOptions node;
  MaintainOptions maintain;
  bool yes = false;                           // reset
  std::optional<std::string> backup_first;    // reset --backup DIR
  std::string backup_directory;               // backup DIR
  bool fix = false;                           // check
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What `configtool --help` prints.
extern const char* const kUsageText;

}  // namespace app::cli
