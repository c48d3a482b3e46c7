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
  const ResolvedPath where = ResolveDosPath(host_, drives_, current_directory_, name);
  if (!where.same_name.empty()) Resolve(name);  // two spellings: refused, naming both
  if (where.dos_error != 0 || (!where.leaf.empty() && !where.leaf_exists)) return false;
  // Reached as the later calls will reach it: a link on the way that is not
  // to be followed is refused here already, before anything changes.
  host::Handle directory;
  std::string refused_link;
  const host::Outcome held = host_.HoldDirectory(where.HostPath(), directory, refused_link);
  if (!refused_link.empty()) Refuse("Link not trusted", refused_link);
  if (held.Failed()) {
    if (held.fault == host::Fault::kMissing || held.fault == host::Fault::kNotDirectory) return false;
    FailWithFault(held.fault, Missing::kPath);
  }
  host_.Close(directory);
  return true;
}

std::optional<ResolvedPath> FileServices::FindNamed(std::string_view name, Spelling spelling) {
  ResolvedPath found;
  if (spelling != Spelling::kAnyCase) {
    NoteName(name);
    if (name.empty() || !IsPlainName(name) || name == "." || name == "..") FailWithDosError(dos_error::kFileNotFound);
    found.directory = current_directory_;
    found.leaf = std::string(name);
    found.leaf_exists = true;  // to be seen: the test looks at the name itself
  } else {
    found = Resolve(name);
    if (found.leaf.empty()) FailWithDosError(dos_error::kFileNotFound);
    if (!found.leaf_exists) return std::nullopt;
  }
  if (IsHiddenName(found.leaf)) return std::nullopt;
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
  const std::optional<ResolvedPath> where = FindNamed(name, spelling);
  if (!where) return false;
  if (spelling != Spelling::kAnyCase) return TestDeletable(CurrentDirectoryHandle(), *where, spelling);
  const HeldDirectory directory(host_, HoldDirectory(where->directory));
  return TestDeletable(directory.Handle(), *where, spelling);
}

bool FileServices::DeleteIfPresent(std::string_view name, Spelling spelling) {
  const std::optional<ResolvedPath> where = FindNamed(name, spelling);
  if (!where) return false;
  // A name taken as spelt is one of the current directory's.
  std::optional<HeldDirectory> held;
  if (spelling == Spelling::kAnyCase) held.emplace(host_, HoldDirectory(where->directory));
  const host::Handle directory = held ? held->Handle() : CurrentDirectoryHandle();
  if (!TestDeletable(directory, *where, spelling)) return false;
  const host::Outcome deleted = host_.Delete(directory, where->leaf);
  if (!deleted.Failed()) return true;
  if (deleted.fault == host::Fault::kMissing) return false;  // gone since the test
  FailWithFault(deleted.fault, Missing::kFile);
}

std::vector<std::string> FileServices::MatchingNames(std::string_view pattern) {
  std::string directory = current_directory_;
  std::string leaf(pattern);
  if (!IsPlainName(pattern)) {
    const ResolvedPath where = Resolve(pattern);
    directory = where.directory;
    leaf = where.leaf;
  }
  if (leaf.empty()) return {};
  const HeldDirectory held(host_, HoldDirectory(directory));
  std::vector<std::string> names;
  if (const host::Outcome listed = host_.ListNames(held.Handle(), names); listed.Failed()) {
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
  const ResolvedPath where = Resolve(directory);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory held(host_, HoldDirectory(where.HostPath()));
  host::FileSystemFacts facts;
  if (const host::Outcome told = host_.FileSystemOf(held.Handle(), facts); told.Failed()) {
    FailWithFault(told.fault, Missing::kPath);
  }
  return facts;
}

void FileServices::FlushDirectory(std::string_view name) {
  const ResolvedPath where = Resolve(name);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory held(host_, HoldDirectory(where.HostPath()));
  if (const host::Outcome flushed = host_.FlushDirectory(held.Handle()); flushed.Failed()) {
    FailWithFault(flushed.fault, Missing::kPath);
  }
}

}  // namespace platform
