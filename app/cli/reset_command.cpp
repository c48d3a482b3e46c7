// configtool reset --yes [--backup DIR]: the menu's game reset without its
// question, after a backup where one is asked for.
#include "app/cli/command_failure.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/game_backup.h"
#include "app/cli/game_directory.h"
#include "app/game_reset.h"
#include "platform/files/game_file_system.h"

namespace app::cli {

int RunReset(const CommandLine& line, CommandContext& context) {
  if (!line.yes) {
    throw UsageError("reset deletes player.dat, all mail and DATA/dh.dat: it needs --yes (nothing was changed)");
  }
  RequireGameDirectory(context);
  Concerning(context.files.CurrentDirectory(), [&] { platform::RefuseUnsafeFileSystem(context.files); });  // before the backup
  if (line.backup_first) {
    // The reset comes only once the backup is complete.
    ReportBackup(BackUpGame(context, *line.backup_first), context);
  }
  ResetGameFiles(context.files);  // a failure names the file the reset was working on
  context.out.Write("Game reset: player.dat, the mail and DATA/dh.dat deleted, DATA/umn.dat holds 1.\n");
  return kExitSuccess;
}

}  // namespace app::cli
