// configtool backup DIR: the game's files copied into a new folder under DIR.
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/game_directory.h"
#include "app/cli/game_backup.h"
#include "app/cli/shown_text.h"

namespace app::cli {

void ReportBackup(const BackupResult& backup, CommandContext& context) {
  std::string text = "Backup of " + std::to_string(backup.files) + " files in " + ShownFileName(backup.folder) + "\n";
  for (const std::string& name : backup.passed_over) text += "Passed over (no ordinary file): " + ShownFileName(name) + "\n";
  context.out.Write(text);
}

int RunBackup(const CommandLine& line, CommandContext& context) {
  RequireGameDirectory(context);
  WarnOfUnsafeFileSystem(context);
  ReportBackup(BackUpGame(context, line.backup_directory), context);
  return kExitSuccess;
}

}  // namespace app::cli
