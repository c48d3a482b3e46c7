#pragma once
// `backup --keep N`: a game's oldest complete backups beyond N removed.
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace app::cli {

// In the held `directory`, the folders named exactly as this game's backups
// are (BackupOrderOf `prefix`) that are real directories of the user running
// ConfigTool holding a SHA256SUMS, oldest first by the date in the name; all
// but the `keep` newest removed, `newest` (the backup just made) always
// counted among those kept. The names removed, oldest first. A failure is a
// FatalError.
std::vector<std::string> RemoveOldBackups(platform::host::Host& host, platform::host::Handle directory,
                                          const std::string& prefix, int keep, const std::string& newest);

}  // namespace app::cli
