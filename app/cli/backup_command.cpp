// configtool backup DIR: the game's files copied into a new folder under DIR.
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

void ReportBackup(const BackupResult& backup, CommandContext& context) {
  std::string text = "Backup of " + std::to_string(backup.files) + " files in " + ShownFileName(platform::host::ShownHostPath(backup.folder)) + "\n";
  for (const PassedOver& passed : backup.passed_over)
    text += "Passed over (" + passed.reason + "): " + ShownFileName(passed.name) + "\n";
  context.out.Write(text);
}

namespace {

class Backup : public Command {
 public:
  void AddOptions(CLI::App& command) override {
    command.add_option("DIR", directory_, "where the new folder is made")->required();
  }

  int Run(CommandContext& context) override {
    RequireGameDirectory(context);
    context.logged = game::RunEntry{.action = "backup"};
    WarnOfUnsafeFileSystem(context);
    ReportBackup(BackUpGame(context, HostPathFrom(context.start_directory, directory_)), context);
    return game::kExitSuccess;
  }

 private:
  std::string directory_;
};

}  // namespace

extern const CommandEntry kBackupCommand{
    "backup", "backup DIR", "a copy of the game's files in a new folder under DIR",
    "A consistent copy (under read locks) of player.dat, the node files, DATA and MAIL, with their SHA256SUMS, in a "
    "new folder under DIR named after the game folder and the date and time, which it prints. The folder has a "
    "hidden name until the copy is complete and is removed if it fails.",
    false, MakeCommand<Backup>};

}  // namespace app::cli
