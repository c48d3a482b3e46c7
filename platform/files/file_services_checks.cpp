// The tests a change is preceded by, so that a run that cannot finish stops
// before its first change: whether a directory is there, whether a file may
// be deleted; and the deletes and directory flushes of a batch.
#include <algorithm>

#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_services.h"
#include "platform/files/held_directory.h"

namespace platform {

namespace {

bool IsPlainName(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

}  // namespace

bool FileServices::IsDirectory(std::string_view name) {
  NoteName(name);
  HeldPath path = Look(name);
  const ResolvedPath& where = path.where;
  if (!where.same_name.empty()) Resolve(name);  // two spellings: refused, naming both
  if (where.dos_error != 0 || (!where.leaf.empty() && !where.leaf_exists)) return false;
  if (where.leaf.empty()) return path.directory.has_value();
  // Reached as the later calls will reach it: a link on the way that is not
  // to be followed is refused here already, before anything changes.
  const host::Handle directory = HoldIfDirectory(where.HostPath());
  host_.Close(directory);
  return directory.Valid();
}

std::optional<FileServices::HeldPath> FileServices::FindNamed(std::string_view name, Spelling spelling) {
  HeldPath found;
  if (spelling != Spelling::kAnyCase) {
    NoteName(name);
    if (name.empty() || !IsPlainName(name) || name == "." || name == "..") FailWithDosError(dos_error::kFileNotFound);
    found.where.directory = current_directory_;
    found.where.leaf = std::string(name);
    found.where.leaf_exists = true;  // to be seen: the test looks at the name itself
    found.directory = HeldDirectory::Borrowed(host_, CurrentDirectoryHandle());
  } else {
    found = Resolve(name);
    if (found.where.leaf.empty()) FailWithDosError(dos_error::kFileNotFound);
    if (!found.where.leaf_exists) return std::nullopt;
  }
  if (IsHiddenName(found.where.leaf)) return std::nullopt;
  return found;
}

bool FileServices::TestDeletable(host::Handle directory, const ResolvedPath& where, Spelling spelling) {
  host::EntryStatus status;
  if (const host::Outcome found = host_.StatusAt(directory, where.leaf, status); found.Failed()) {
    if (found.fault == host::Fault::kMissing) return false;
    FailWithFault(found.fault, Missing::kFile);
  }
  if (status.kind == host::EntryKind::kDirectory) return false;  // a delete matches files only
  if (spelling == Spelling::kListed && status.kind != host::EntryKind::kFile) return false;
  // A name that is a link, a FIFO or a device is refused, as a delete of it
  // is; what a link leads to is never looked at.
  RefuseUnlessRegular(status, where.HostPath());
  if (status.read_only) FailWithDosError(dos_error::kAccessDenied);
  CheckNotHeld(directory, where.leaf);
  return true;
}

bool FileServices::CheckDeletable(std::string_view name, Spelling spelling) {
  std::optional<HeldPath> path = FindNamed(name, spelling);
  if (!path) return false;
  return TestDeletable(DirectoryOf(*path), path->where, spelling);
}

bool FileServices::DeleteIfPresent(std::string_view name, Spelling spelling) {
  std::optional<HeldPath> path = FindNamed(name, spelling);
  if (!path) return false;
  const host::Handle directory = DirectoryOf(*path);
  if (!TestDeletable(directory, path->where, spelling)) return false;
  const host::Outcome deleted = host_.Delete(directory, path->where.leaf);
  if (!deleted.Failed()) return true;
  if (deleted.fault == host::Fault::kMissing) return false;  // gone since the test
  FailWithFault(deleted.fault, Missing::kFile);
}

std::vector<std::string> FileServices::MatchingNames(std::string_view pattern) {
  HeldPath path;
  if (IsPlainName(pattern)) {
    path.where.directory = current_directory_;
    path.where.leaf = std::string(pattern);
    path.directory = HeldDirectory::Borrowed(host_, CurrentDirectoryHandle());
  } else {
    path = Resolve(pattern);
  }
  const std::string& leaf = path.where.leaf;
  if (leaf.empty()) return {};
  std::vector<std::string> names;
  if (const host::Outcome listed = host_.ListNames(DirectoryOf(path), names); listed.Failed()) {
    FailWithFault(listed.fault, Missing::kPath);
  }
  std::erase_if(names, [&](const std::string& host_name) {
    if (IsHiddenName(host_name)) return true;
    const std::optional<std::string> dos_name = DosNameOf(host_name);
    return !dos_name || !MatchesDosPattern(leaf, *dos_name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

host::FileSystemFacts FileServices::FileSystem(std::string_view directory) {
  HeldPath path = Resolve(directory);
  if (!path.where.leaf.empty() && !path.where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory held = NamedDirectory(path);
  host::FileSystemFacts facts;
  if (const host::Outcome told = host_.FileSystemOf(held.Handle(), facts); told.Failed()) {
    FailWithFault(told.fault, Missing::kPath);
  }
  return facts;
}

void FileServices::FlushDirectory(std::string_view name) {
  HeldPath path = Resolve(name);
  if (!path.where.leaf.empty() && !path.where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory held = NamedDirectory(path);
  if (const host::Outcome flushed = host_.FlushDirectory(held.Handle()); flushed.Failed()) {
    FailWithFault(flushed.fault, Missing::kPath);
  }
}

}  // namespace platform
