#include "app/cli/old_backups.h"

#include <algorithm>
#include <utility>

#include "app/cli/backup_names.h"
#include "platform/files/folder_removal.h"

namespace app::cli {

std::vector<std::string> RemoveOldBackups(platform::host::Host& host, platform::host::Handle directory,
                                          const std::string& prefix, int keep, const std::string& newest) {
  std::vector<std::pair<BackupOrder, std::string>> older;
  for (std::string& name : platform::FolderNamesIn(host, directory)) {
    if (name == newest) continue;
    std::optional<BackupOrder> order = BackupOrderOf(prefix, name);
    // Only a complete backup of the user's counts: a folder of another
    // account's, or one that lacks its check sums, is neither kept nor removed.
    if (order && platform::IsOwnFolderHolding(host, directory, name, "SHA256SUMS"))
      older.emplace_back(std::move(*order), std::move(name));
  }
  std::sort(older.begin(), older.end());
  // The new backup is one of the `keep`, whatever its clock said.
  const std::size_t kept_older = static_cast<std::size_t>(keep - 1);
  std::vector<std::string> removed;
  for (std::size_t i = 0; i + kept_older < older.size(); ++i) {
    if (platform::RemoveOwnFolderHolding(host, directory, older[i].second, "SHA256SUMS")) {
      removed.push_back(older[i].second);
    }
  }
  return removed;
}

}  // namespace app::cli
