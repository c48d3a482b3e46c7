#pragma once
// A copy of the game's files in a new folder, for `backup` and for
// `reset --backup`: player.dat, the node files, and the ordinary files of
// DATA and MAIL (hidden files, links and sub-directories are passed over, as
// the reset passes over them), with SHA256SUMS beside them, in the form
// `sha256sum -c` reads. player.dat stays under a read lock for the whole
// copy, so neither the maintenance nor the reset nor a game node can change
// it meanwhile; every other file is copied whole under its read lock.
//
// The folder is made under a hidden name and filled through the handle that
// made it (platform/files/new_folder.h); it takes its final name only once
// every file and SHA256SUMS are on the disk, and a failure removes it: a
// folder under a backup's name is a complete backup.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_context.h"

namespace app::cli {

struct PassedOver {
  std::string name;    // relative to the game directory
  std::string reason;  // "no ordinary file", ...
};

struct BackupResult {
  std::string folder;  // host path of the new folder
  int files = 0;       // copied
  std::vector<PassedOver> passed_over;
  std::vector<std::string> removed;  // host paths of the older backups removed (--keep)
};

// `directory` is a host path (absolute); the folder made in it is named
// after the game folder and the local date and time (backup_names.h). With
// `keep`, the oldest complete backups of this game in `directory` beyond
// that many, the new one counted, are removed once it is complete. A failure
// is the CommandFailure about the file concerned.
BackupResult BackUpGame(CommandContext& context, const std::string& directory, std::optional<int> keep = std::nullopt);
// The lines that say where the backup is, what it passed over and which
// older backups it removed.
void ReportBackup(const BackupResult& backup, CommandContext& context);

}  // namespace app::cli
