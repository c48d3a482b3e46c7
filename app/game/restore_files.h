#pragma once
// A backup folder put back into the game: player.dat, the node files and
// the files of DATA and MAIL made exactly the backup's, mail the backup does
// not hold removed, every other file left alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/backup_folder.h"
#include "platform/files/file_services.h"

namespace app::game {

// Left in the game directory from just before the first file takes its
// place to the last step, holding the backup folder's host path on one
// line: while it is there, the game is part old, part restored.
inline constexpr const char* kRestoreMarker = "restore.tmp";

// The hidden name a file is written to beside its target before it takes
// the target's name (".m3.dat.restore"); a restore that was killed leaves it.
std::string RestoreTempName(std::string_view leaf);
bool IsRestoreTempName(std::string_view host_name);

enum class RestoreChange { kReplaced, kNew, kRemoved, kUnchanged };
// "replaced", "new", "removed", "unchanged".
const char* RestoreChangeName(RestoreChange change);

struct RestoreStep {
  std::string path;  // relative to the game directory, '/' between
  RestoreChange change;
};

// What RestoreGameFiles would do with the game in the current directory
// (the caller has refused any other), after the same tests, changing and
// holding nothing: each backup file replaced, new or unchanged in the
// backup's order, then the files removed.
std::vector<RestoreStep> ForeseeRestore(platform::FileServices& files, const std::vector<BackupFile>& backup);

// The restore, from the game directory. Everything that can fail comes
// before the first change: DATA and MAIL are there; player.dat is held
// exclusively from its test to its replace or delete, so that a maintenance
// pass or a reset runs wholly before the restore or wholly after it; every
// file to be replaced or removed is tested as its delete would test it (no
// link, FIFO, directory, read-only file, or file a node holds); a temporary
// file a killed restore left is an ordinary file. Then the leftovers are
// removed and each changed file is written and flushed beside its target
// under RestoreTempName (the disk's room for all of them tested at the
// first), which changes none of the game's files: a failure there removes
// them again. Then kRestoreMarker is written holding `folder`, each file
// takes its target's name (a replaced one keeping the old file's owner and
// permissions, a new one its directory's), the mail the backup lacks and a
// player.dat it lacks are deleted, and the marker is removed last.
// A refusal before the marker changes nothing (a node's hold: the sharing
// violation); a failure after it carries what was restored and what was not
// in its AlreadyDone(), and running the restore again completes it.
std::vector<RestoreStep> RestoreGameFiles(platform::FileServices& files, const std::vector<BackupFile>& backup,
                                          const std::string& folder);

// The backup folder of a restore that did not finish (kRestoreMarker's
// line, empty where it holds none), or nothing where none is unfinished.
std::optional<std::string> UnfinishedRestore(platform::FileServices& files);

}  // namespace app::game
