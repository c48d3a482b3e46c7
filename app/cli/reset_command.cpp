// configtool reset --yes [--backup DIR]: the menu's game reset without its
// question, after a backup where one is asked for.
#include <optional>
#include <string>

#include "app/cli/command.h"
#include "app/cli/command_failure.h"
#include "app/cli/command_options.h"
#include "app/cli/game_backup.h"
#include "app/cli/game_directory.h"
#include "app/cli/host_path.h"
#include "app/game/exit_status.h"
#include "app/game/reset_files.h"
#include "platform/files/game_file_system.h"

namespace app::cli {
namespace {

class Reset : public Command {
 public:
  void AddOptions(CLI::App& command) override {
    command.add_flag("--yes", yes_, "yes, reset the game");
    command
        .add_option("--backup", backup_first_,
                    "back up into a new folder under DIR first; reset only when the backup is complete")
        ->type_name("DIR");
  }

  int Run(CommandContext& context) override {
    if (!yes_) {
      throw UsageError("reset deletes player.dat, all mail and DATA/dh.dat: it needs --yes (nothing was changed)");
    }
    RequireGameDirectory(context);
    context.logged = game::RunEntry{.action = backup_first_ ? "reset --backup" : "reset"};
    // Refused before the backup too.
    Concerning(context.files.CurrentDirectory(), [&] { platform::RefuseUnsafeFileSystem(context.files); });
    if (backup_first_) {
      // The reset comes only once the backup is complete.
      ReportBackup(BackUpGame(context, HostPathFrom(context.start_directory, *backup_first_)), context);
    }
    game::ResetGameFiles(context.files);  // a failure names the file the reset was working on
    context.out.Write("Game reset: player.dat, the mail and DATA/dh.dat deleted, DATA/umn.dat holds 1.\n");
    return game::kExitSuccess;
  }

 private:
  bool yes_ = false;
  std::optional<std::string> backup_first_;
};

}  // namespace

extern const CommandEntry kResetCommand{
    "reset", "reset --yes", "the game reset, without the question",
    "The menu's game reset without the question: player.dat, all mail and DATA/dh.dat deleted, DATA/umn.dat holding "
    "1. Refused without --yes.",
    false, MakeCommand<Reset>};

}  // namespace app::cli
