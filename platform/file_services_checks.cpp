// The tests a change is preceded by, so that a run that cannot finish stops
// before its first change: whether a directory is there, whether a file may
// be deleted; and the deletes and directory flushes of a batch.
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "platform/complete_io.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/file_services.h"

namespace platform {

namespace {

// A plain name has no separator and no drive, so it can only lie in the current directory. An
// empty name passes too, which is why FindDeletable tests for that first.
bool IsPlainName(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

}  // namespace

// A name that does not resolve, one on a missing drive included, is answered with false. Only a
// status error other than ENOENT or ENOTDIR throws, since it leaves the question open.
bool FileServices::IsDirectory(std::string_view name) {
  const ResolvedPath where = ResolveDosPath(calls_, drives_, current_directory_, name);
  // An empty leaf means that the name stands for a directory itself, such as a drive's root, so
  // there is no last entry to look for.
  if (where.dos_error != 0 || (!where.leaf.empty() && !where.leaf_exists)) return false;
  struct stat status {};
  if (calls_.PathStatus(where.HostPath(), status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    FailWithErrno(errno, Missing::kPath);
  }
  return S_ISDIR(status.st_mode);
}

// Three outcomes: the host path of a file that may be deleted, nothing where there is no such
// file, and a throw where the file is there but must stay.
std::optional<std::string> FileServices::FindDeletable(std::string_view name, Spelling spelling) {
  std::string path;
  // The exact spelling goes to the host as it is, without matching letter case, and may name an
  // entry of the current directory only.
  if (spelling == Spelling::kExact) {
    if (name.empty() || !IsPlainName(name) || name == "." || name == "..") FailWithDosError(dos_error::kFileNotFound);
    if (IsHiddenName(name)) return std::nullopt;
    path = JoinHostPath(current_directory_, name);
  } else {
    const ResolvedPath where = Resolve(name);
    if (where.leaf.empty()) FailWithDosError(dos_error::kFileNotFound);
    if (!where.leaf_exists || IsHiddenName(where.leaf)) return std::nullopt;
    path = where.HostPath();
  }
  struct stat status {};
  if (calls_.PathStatus(path, status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    FailWithErrno(errno, Missing::kFile);
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;  // a delete matches regular files only
  // Tested before the locks, so a file that is both read-only and held is reported as
  // kAccessDenied.
  if (IsReadOnlyMode(status.st_mode)) FailWithDosError(dos_error::kAccessDenied);
  CheckNotHeld(path);
  return path;
}

bool FileServices::CheckDeletable(std::string_view name, Spelling spelling) {
  return FindDeletable(name, spelling).has_value();
}

bool FileServices::DeleteIfPresent(std::string_view name, Spelling spelling) {
  const std::optional<std::string> path = FindDeletable(name, spelling);
  if (!path) return false;
  if (calls_.Unlink(*path) == 0) return true;
  if (errno == ENOENT) return false;  // gone since the test
  FailWithErrno(errno, Missing::kFile);
}

// Returns host spellings without their directory. No status is read, so matching subdirectories
// are in the list as well.
std::vector<std::string> FileServices::MatchingNames(std::string_view pattern) {
  std::string directory = current_directory_;
  std::string leaf(pattern);
  if (!IsPlainName(pattern)) {
    const ResolvedPath where = Resolve(pattern);
    directory = where.directory;
    leaf = where.leaf;
  }
  if (leaf.empty()) return {};
  std::vector<std::string> names;
  if (calls_.ListDirectory(directory, names) != 0) FailWithErrno(errno, Missing::kPath);
  std::erase_if(names, [&](const std::string& host_name) {
    if (IsHiddenName(host_name)) return true;
    const std::optional<std::string> dos_name = DosNameOf(host_name);
    return !dos_name || !MatchesDosPattern(leaf, *dos_name);
  });
  // A directory listing comes in no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Syncing a file does not by itself make its directory entry durable; the directory has to be
// synced for deletes and renames in it to last through a crash.
void FileServices::FlushDirectory(std::string_view name) {
  const ResolvedPath where = Resolve(name);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  if (SyncDirectory(calls_, where.HostPath()) != 0) FailWithErrno(errno, Missing::kPath);
}

}  // namespace platform
