#pragma once
// A copy of the game's files in a new folder, for `backup` and for
// `reset --backup`: player.dat, the node files, and the ordinary files of
// DATA and MAIL (hidden files, links and sub-directories are passed over, as
// the reset passes over them). player.dat stays under a read lock for the
// whole copy, so neither the maintenance nor the reset nor a game node can
// change it meanwhile; every other file is copied whole under its read lock.
#include <string>
#include <vector>

#include "app/cli/command_context.h"

namespace app::cli {

struct BackupResult {
  std::string folder;                 // host path of the new folder
  int files = 0;                      // copied
  std::vector<std::string> passed_over;  // names relative to the game directory
};

// `directory` is a host path (absolute); the folder made in it is named
// after the local date and time: brimox-2026-12-23-031500 (-2, -3, ... where
// that is taken). A failure is the CommandFailure about the file concerned.
BackupResult BackUpGame(CommandContext& context, const std::string& directory);
// The lines that say where the backup is and what it passed over.
void ReportBackup(const BackupResult& backup, CommandContext& context);

}  // namespace app::cli
