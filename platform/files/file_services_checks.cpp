// The tests a change is preceded by, so that a run that cannot finish stops
// before its first change: whether a directory is there, whether a file may
// be deleted; and the deletes and directory flushes of a batch.
#include <algorithm>
#include <cerrno>

#include "platform/host/posix/complete_io.h"
#include "platform/host/posix/directory_walk.h"
#include "platform/host/posix/entry_status.h"
#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_services.h"

namespace platform {

namespace {

bool IsPlainName(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

}  // namespace

bool FileServices::IsDirectory(std::string_view name) {
  NoteName(name);
  const ResolvedPath where = ResolveDosPath(calls_, drives_, current_directory_, name);
  if (!where.same_name.empty()) Resolve(name);  // two spellings: refused, naming both
  if (where.dos_error != 0 || (!where.leaf.empty() && !where.leaf_exists)) return false;
  // Reached as the later calls will reach it: a link on the way that is not
  // to be followed is refused here already, before anything changes.
  const DirectoryWalk walk = WalkToDirectory(calls_, where.HostPath());
  if (!walk.refused_link.empty()) Refuse("Link not trusted", walk.refused_link);
  if (walk.fd < 0) {
    if (walk.error == ENOENT || walk.error == ENOTDIR) return false;
    FailWithErrno(walk.error, Missing::kPath);
  }
  calls_.Close(walk.fd);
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

bool FileServices::TestDeletable(int directory_fd, const ResolvedPath& where, Spelling spelling) {
  host::EntryStatus status;
  if (EntryStatusAt(calls_, directory_fd, where.leaf, status) != 0) {
    if (errno == ENOENT) return false;
    FailWithErrno(errno, Missing::kFile);
  }
  if (status.kind == host::EntryKind::kDirectory) return false;  // a delete matches files only
  if (spelling == Spelling::kListed && status.kind != host::EntryKind::kFile) return false;
  // A name that is a link, a FIFO or a device is refused, as a delete of it
  // is; what a link leads to is never looked at.
  RefuseUnlessRegular(status, where.HostPath());
  if (status.read_only) FailWithDosError(dos_error::kAccessDenied);
  CheckNotHeld(directory_fd, where.leaf);
  return true;
}

bool FileServices::CheckDeletable(std::string_view name, Spelling spelling) {
  const std::optional<ResolvedPath> where = FindNamed(name, spelling);
  if (!where) return false;
  if (spelling != Spelling::kAnyCase) return TestDeletable(CurrentDirectoryFd(), *where, spelling);
  const HeldDirectory directory(calls_, HoldDirectory(where->directory));
  return TestDeletable(directory.Fd(), *where, spelling);
}

bool FileServices::DeleteIfPresent(std::string_view name, Spelling spelling) {
  const std::optional<ResolvedPath> where = FindNamed(name, spelling);
  if (!where) return false;
  // A name taken as spelt is one of the current directory's.
  std::optional<HeldDirectory> held;
  if (spelling == Spelling::kAnyCase) held.emplace(calls_, HoldDirectory(where->directory));
  const int directory_fd = held ? held->Fd() : CurrentDirectoryFd();
  if (!TestDeletable(directory_fd, *where, spelling)) return false;
  if (calls_.UnlinkAt(directory_fd, where->leaf) == 0) return true;
  if (errno == ENOENT) return false;  // gone since the test
  FailWithErrno(errno, Missing::kFile);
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
  const HeldDirectory held(calls_, HoldDirectory(directory));
  std::vector<std::string> names;
  if (calls_.ListDirectoryAt(held.Fd(), names) != 0) FailWithErrno(errno, Missing::kPath);
  std::erase_if(names, [&](const std::string& host_name) {
    if (IsHiddenName(host_name)) return true;
    const std::optional<std::string> dos_name = DosNameOf(host_name);
    return !dos_name || !MatchesDosPattern(leaf, *dos_name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

void FileServices::FlushDirectory(std::string_view name) {
  const ResolvedPath where = Resolve(name);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory held(calls_, HoldDirectory(where.HostPath()));
  if (SyncDirectory(calls_, held.Fd()) != 0) FailWithErrno(errno, Missing::kPath);
}

}  // namespace platform
