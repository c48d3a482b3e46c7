// The operations on names: pattern delete, rename, listing, removal, new
// directories and change directory.
#include <algorithm>

#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_services.h"
#include "platform/files/held_directory.h"

namespace platform {

void FileServices::CheckNotHeld(host::Handle directory, const std::string& name) {
  // An open file of another process (or of ours) that holds it keeps its
  // name: DOS refuses to delete or rename a shared file as well. What cannot
  // be opened cannot be tested; the call itself decides.
  if (host_.IsHeld(directory, name)) FailWithDosError(dos_error::kSharingViolation);
}

void FileServices::Kill(std::string_view name_or_pattern) {
  HeldPath path = Resolve(name_or_pattern);
  const ResolvedPath& where = path.where;
  if (where.leaf.empty()) FailWithDosError(dos_error::kFileNotFound);
  const HeldDirectory directory = HeldDirectory::Borrowed(host_, DirectoryOf(path));
  struct Match {
    std::string name;
    bool read_only;
  };
  std::vector<Match> matches;
  auto consider = [&](const std::string& host_name, bool by_pattern) {
    if (IsHiddenName(host_name)) return;
    if (by_pattern) {
      const std::optional<std::string> dos_name = DosNameOf(host_name);
      if (!dos_name || !MatchesDosPattern(where.leaf, *dos_name)) return;
    }
    host::EntryStatus status;
    if (const host::Outcome found = host_.StatusAt(directory.Handle(), host_name, status); found.Failed()) {
      if (found.fault == host::Fault::kMissing) return;  // gone since the listing
      FailWithFault(found.fault, Missing::kFile);
    }
    // A link is no ordinary file: a pattern passes it over, as it does a
    // directory; a name that is one is refused (its target is never looked at).
    if (status.kind == host::EntryKind::kLink && !by_pattern) {
      Refuse("File is a link", JoinHostPath(where.directory, host_name));
    }
    if (status.kind != host::EntryKind::kFile) return;
    matches.push_back({host_name, status.read_only});
  };
  if (HasWildcard(where.leaf)) {
    std::vector<std::string> names;
    if (const host::Outcome listed = host_.ListNames(directory.Handle(), names); listed.Failed()) {
      FailWithFault(listed.fault, Missing::kPath);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) consider(name, true);
  } else if (where.leaf_exists) {
    consider(where.leaf, false);
  }
  if (matches.empty()) FailWithDosError(dos_error::kFileNotFound);
  // Every match is tested before the first is deleted, so that a refusal
  // deletes nothing.
  for (const Match& match : matches) {
    if (match.read_only) FailWithDosError(dos_error::kAccessDenied);
  }
  for (const Match& match : matches) CheckNotHeld(directory.Handle(), match.name);
  for (const Match& match : matches) {
    const host::Outcome deleted = host_.Delete(directory.Handle(), match.name);
    if (deleted.Failed() && deleted.fault != host::Fault::kMissing) FailWithFault(deleted.fault, Missing::kFile);
  }
}

void FileServices::Rename(std::string_view old_name, std::string_view new_name) {
  HeldPath from_path = Resolve(old_name);
  const ResolvedPath& from = from_path.where;
  if (from.leaf.empty() || !from.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  HeldPath to_path = Resolve(new_name);
  const ResolvedPath& to = to_path.where;
  if (to.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory from_directory = HeldDirectory::Borrowed(host_, DirectoryOf(from_path));
  const HeldDirectory to_directory = HeldDirectory::Borrowed(host_, DirectoryOf(to_path));
  std::string to_leaf = to.leaf;
  host::EntryStatus old_status;
  if (const host::Outcome found = host_.StatusAt(from_directory.Handle(), from.leaf, old_status); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  if (old_status.kind == host::EntryKind::kLink) Refuse("File is a link", from.HostPath());
  bool same_file = false;  // a change of case only
  if (to.leaf_exists) {
    host::EntryStatus new_status;
    if (!host_.StatusAt(to_directory.Handle(), to.leaf, new_status).Failed()) {
      same_file = new_status.identity == old_status.identity &&
                  to.directory == from.directory && DosNameOf(to.leaf) == DosNameOf(from.leaf);
      if (!same_file) FailWithDosError(dos_error::kFileExists);
      // A change of case only: the name takes the spelling the code gives.
      to_leaf = ParseDosPath(new_name).components.back();
    }
  }
  if (old_status.kind == host::EntryKind::kFile) CheckNotHeld(from_directory.Handle(), from.leaf);
  // A change of case only renames the file over its own other spelling.
  const host::Outcome renamed =
      same_file ? host_.Replace({}, from_directory.Handle(), from.leaf, to_directory.Handle(), to_leaf)
                : host_.RenameNoReplace(from_directory.Handle(), from.leaf, to_directory.Handle(), to_leaf);
  if (renamed.Failed()) {
    if (renamed.fault == host::Fault::kCrossDevice) FailWithMessage("Rename across disks", dos_error::kInvalidFunction);
    FailWithFault(renamed.fault, Missing::kFile);
  }
}

HeldDirectory FileServices::HoldNamedDirectory(std::string_view name) {
  HeldPath path = Resolve(name);
  if (!path.where.leaf.empty() && !path.where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  return NamedDirectory(path);
}

std::vector<DirectoryEntry> FileServices::List(std::string_view name) {
  const HeldDirectory directory = HoldNamedDirectory(name);
  std::vector<host::ListedEntry> listed;
  if (const host::Outcome found = host_.ListEntries(directory.Handle(), listed); found.Failed()) {
    FailWithFault(found.fault, Missing::kPath);
  }
  std::sort(listed.begin(), listed.end(),
            [](const host::ListedEntry& a, const host::ListedEntry& b) { return a.name < b.name; });
  std::vector<DirectoryEntry> entries;
  entries.reserve(listed.size());
  for (host::ListedEntry& entry : listed) entries.push_back({std::move(entry.name), entry.status.kind, entry.status.size});
  return entries;
}

bool FileServices::Exists(std::string_view name) {
  const ResolvedPath where = Look(name).where;
  if (!where.same_name.empty()) return true;
  return where.dos_error == 0 && (where.leaf.empty() || where.leaf_exists);
}

bool FileServices::IsHeld(std::string_view name, Spelling spelling) {
  HeldPath path;
  if (spelling == Spelling::kAnyCase) {
    path = Resolve(name);
    if (path.where.leaf.empty() || !path.where.leaf_exists) return false;
  } else {
    std::optional<HeldPath> found = FindNamed(name, spelling);
    if (!found) return false;
    path = std::move(*found);
  }
  const host::Handle directory = DirectoryOf(path);
  host::EntryStatus status;
  if (host_.StatusAt(directory, path.where.leaf, status).Failed() || status.kind != host::EntryKind::kFile) {
    return false;
  }
  return host_.IsHeld(directory, path.where.leaf);
}

void FileServices::RemoveFile(std::string_view name) {
  HeldPath path = Resolve(name);
  const ResolvedPath& where = path.where;
  if (where.leaf.empty() || !where.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  const HeldDirectory directory = HeldDirectory::Borrowed(host_, DirectoryOf(path));
  host::EntryStatus status;
  if (const host::Outcome found = host_.StatusAt(directory.Handle(), where.leaf, status); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  RefuseUnlessRegular(status, where.HostPath());
  CheckNotHeld(directory.Handle(), where.leaf);
  if (const host::Outcome deleted = host_.Delete(directory.Handle(), where.leaf); deleted.Failed()) {
    FailWithFault(deleted.fault, Missing::kFile);
  }
}

void FileServices::MakeDirectory(std::string_view name, unsigned permissions) {
  HeldPath path = Resolve(name);
  const ResolvedPath& where = path.where;
  if (where.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  if (where.leaf_exists) FailWithDosError(dos_error::kFileExists);
  const HeldDirectory directory = HeldDirectory::Borrowed(host_, DirectoryOf(path));
  if (const host::Outcome made = host_.MakeDirectory(directory.Handle(), where.leaf, permissions); made.Failed()) {
    FailWithFault(made.fault, Missing::kPath);
  }
}

void FileServices::ChangeDirectory(std::string_view name) {
  HeldPath path = Resolve(name);
  const ResolvedPath& where = path.where;
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const std::string target = where.HostPath();
  // Reached as every later call will reach it: a link on the way that is not
  // to be followed, or what is no directory, fails here already. A name
  // that ends in "." or ".." takes the directory the resolution holds.
  HeldDirectory named = NamedDirectory(path);
  const host::Handle directory = named.Owned() ? named.Release() : HoldDirectory(target);
  host_.Close(current_handle_);
  current_handle_ = directory;
  current_directory_ = target;
}

}  // namespace platform
