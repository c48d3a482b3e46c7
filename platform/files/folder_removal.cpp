#include "platform/files/folder_removal.h"

#include <optional>
#include <vector>

#include "platform/files/dos_errors.h"
#include "platform/files/held_directory.h"

namespace platform {
namespace {

// Deeper than any folder a backup makes; a tree nested further is refused
// rather than held a handle per level without end.
constexpr int kDeepest = 32;

void Check(const host::Outcome& outcome) {
  if (outcome.Failed()) FailWithFault(outcome.fault, Missing::kFile);
}

void RemoveEntriesAt(host::Host& host, host::Handle folder, int depth);

void RemoveNamed(host::Host& host, host::Handle parent, const std::string& name, host::EntryKind kind, int depth) {
  if (kind != host::EntryKind::kDirectory) {
    Check(host.Delete(parent, name));
    return;
  }
  if (depth >= kDeepest) FailWithMessage("Folders nested too deep to remove", dos_error::kAccessDenied);
  {
    host::Handle held;
    Check(host.HoldDirectoryAt(parent, name, held));
    const HeldDirectory child(host, held);
    RemoveEntriesAt(host, child.Handle(), depth + 1);
  }  // closed before the removal, which Windows refuses while it is held
  Check(host.RemoveEmptyDirectory(parent, name));
}

void RemoveEntriesAt(host::Host& host, host::Handle folder, int depth) {
  std::vector<host::ListedEntry> entries;
  Check(host.ListEntries(folder, entries));
  for (const host::ListedEntry& entry : entries) RemoveNamed(host, folder, entry.name, entry.status.kind, depth);
}

// The folder held where it is a real directory of the user's holding `marker`;
// nothing where it is not.
std::optional<HeldDirectory> HoldOwnFolderHolding(host::Host& host, host::Handle parent, const std::string& name,
                                                  const std::string& marker) {
  host::Handle held;
  const host::Outcome reached = host.HoldDirectoryAt(parent, name, held);
  if (reached.fault == host::Fault::kIsLink || reached.fault == host::Fault::kNotDirectory ||
      reached.fault == host::Fault::kMissing)
    return std::nullopt;
  Check(reached);
  HeldDirectory folder(host, held);
  host::EntryStatus status;
  const bool marked = !host.StatusAt(folder.Handle(), marker, status).Failed() && status.kind == host::EntryKind::kFile;
  if (!marked || !host.OwnedByUser(folder.Handle())) return std::nullopt;
  return folder;
}

}  // namespace

void RemoveFolderEntries(host::Host& host, host::Handle folder) { RemoveEntriesAt(host, folder, 0); }

std::vector<std::string> FolderNamesIn(host::Host& host, host::Handle directory) {
  std::vector<host::ListedEntry> entries;
  Check(host.ListEntries(directory, entries));
  std::vector<std::string> names;
  for (host::ListedEntry& entry : entries)
    if (entry.status.kind == host::EntryKind::kDirectory) names.push_back(std::move(entry.name));
  return names;
}

bool IsOwnFolderHolding(host::Host& host, host::Handle parent, const std::string& name, const std::string& marker) {
  return HoldOwnFolderHolding(host, parent, name, marker).has_value();
}

bool RemoveOwnFolderHolding(host::Host& host, host::Handle parent, const std::string& name, const std::string& marker) {
  {
    const std::optional<HeldDirectory> folder = HoldOwnFolderHolding(host, parent, name, marker);
    if (!folder) return false;
    RemoveEntriesAt(host, folder->Handle(), 1);
  }  // closed before the removal, which Windows refuses while it is held
  Check(host.RemoveEmptyDirectory(parent, name));
  return true;
}

void RemoveFolder(host::Host& host, host::Handle parent, const std::string& name) {
  host::EntryStatus status;
  Check(host.StatusAt(parent, name, status));
  RemoveNamed(host, parent, name, status.kind, 0);
}

}  // namespace platform
