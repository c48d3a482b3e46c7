// configtool backup DIR [--keep N]: the game's files copied into a new
// folder under DIR, and the oldest backups of the game there beyond N removed.
#include <optional>
#include <string>

#include "app/cli/command.h"
#include "app/cli/command_options.h"
#include "app/cli/game_backup.h"
#include "app/cli/game_directory.h"
#include "app/cli/host_path.h"
#include "app/cli/shown_text.h"
#include "app/game/exit_status.h"
#include "platform/host/path_syntax.h"

namespace app::cli {

// Collects the whole report in one string and writes it with a single call, after the backup has
// returned. The folder comes first, then the files passed over with their reasons, then the old
// backups removed.
void ReportBackup(const BackupResult& backup, CommandContext& context) {
  std::string text = "Backup of " + std::to_string(backup.files) + (backup.files == 1 ? " file in " : " files in ") +
                     ShownFileName(platform::host::ShownHostPath(backup.folder)) + "\n";
  for (const PassedOver& passed : backup.passed_over)
    text += "Passed over (" + passed.reason + "): " + ShownFileName(passed.name) + "\n";
  for (const std::string& removed : backup.removed)
    text += "Removed old backup: " + ShownFileName(platform::host::ShownHostPath(removed)) + "\n";
  context.out.Write(text);
}

namespace {

class Backup : public Command {
 public:
  void AddOptions(CLI::App& command) override {
    command.add_option("DIR", directory_, "where the new folder is made")->required();
    command
        .add_option("--keep", keep_,
                    "once the backup is complete, remove this game's oldest complete backups in DIR beyond N, "
                    "the new one counted")
        ->type_name("N")
        ->check(CLI::Range(1, 100000));
  }

  int Run(CommandContext& context) override {
    RequireGameDirectory(context);
    // Set before the copy starts, so the entry is already in the context if BackUpGame throws.
    context.logged = game::RunEntry{.action = "backup"};
    WarnOfUnsafeFileSystem(context);
    // DIR is resolved through HostPathFrom with the start directory, and keep_ is handed on as it
    // is, empty or not.
    ReportBackup(BackUpGame(context, HostPathFrom(context.start_directory, directory_), keep_), context);
    return game::kExitSuccess;
  }

 private:
  std::string directory_;
  // Empty when --keep is not given, which no number can stand for: the range check starts at 1, so
  // --keep 0 is refused by the parser.
  std::optional<int> keep_;
};

}  // namespace

// A const object at namespace scope is private to its source file unless declared extern, and the
// command list has to reach this one. The false says that the command takes no --json, in line
// with AddOptions, which declares none.
extern const CommandEntry kBackupCommand{
    "backup", "backup DIR [--keep N]", "a copy of the game's files in a new folder under DIR",
    "A consistent copy (under read locks) of player.dat, the node files, DATA and MAIL, with their SHA256SUMS, in a "
    "new folder under DIR named after the game folder and the date and time, which it prints. The folder has a "
    "hidden name until the copy is complete and is removed if it fails. With --keep N, the game's oldest complete "
    "backups in DIR beyond N are removed afterwards.",
    false, MakeCommand<Backup>};

}  // namespace app::cli
