// The operations on names: pattern delete, rename and change directory.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/complete_io.h"
#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/file_services.h"

namespace platform {

void FileServices::CheckNotHeld(const std::string& path) {
  // An open file of another process (or of ours) that holds any lock keeps
  // its name: DOS refuses to delete or rename a shared file as well.
  int fd = OpenRetrying(calls_, path, O_RDWR, 0);
  short type = F_WRLCK;
  if (fd < 0) {
    fd = OpenRetrying(calls_, path, O_RDONLY, 0);
    type = F_RDLCK;  // a descriptor for reading can test for writers only
  }
  if (fd < 0) return;  // what cannot be opened cannot be tested; the call itself decides
  const bool held = LockWholeFile(calls_, fd, type) != 0 && IsLockConflict(errno);
  calls_.Close(fd);
  if (held) FailWithDosError(dos_error::kSharingViolation);
}

void FileServices::Kill(std::string_view name_or_pattern) {
  const ResolvedPath where = Resolve(name_or_pattern);
  if (where.leaf.empty()) FailWithDosError(dos_error::kFileNotFound);
  struct Match {
    std::string path;
    mode_t mode;
  };
  std::vector<Match> matches;
  auto consider = [&](const std::string& host_name, bool by_pattern) {
    if (IsHiddenName(host_name)) return;
    if (by_pattern) {
      const std::optional<std::string> dos_name = DosNameOf(host_name);
      if (!dos_name || !MatchesDosPattern(where.leaf, *dos_name)) return;
    }
    const std::string path = JoinHostPath(where.directory, host_name);
    struct stat status {};
    if (calls_.PathStatus(path, status) != 0) {
      if (errno == ENOENT) return;  // gone since the listing
      FailWithErrno(errno, Missing::kFile);
    }
    if (!S_ISREG(status.st_mode)) return;
    matches.push_back({path, status.st_mode});
  };
  if (HasWildcard(where.leaf)) {
    std::vector<std::string> names;
    if (calls_.ListDirectory(where.directory, names) != 0) FailWithErrno(errno, Missing::kPath);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) consider(name, true);
  } else if (where.leaf_exists) {
    consider(where.leaf, false);
  }
  if (matches.empty()) FailWithDosError(dos_error::kFileNotFound);
  // Every match is tested before the first is deleted, so that a refusal
  // deletes nothing.
  for (const Match& match : matches) {
    if (IsReadOnlyMode(match.mode)) FailWithDosError(dos_error::kAccessDenied);
  }
  for (const Match& match : matches) CheckNotHeld(match.path);
  for (const Match& match : matches) {
    if (calls_.Unlink(match.path) != 0 && errno != ENOENT) FailWithErrno(errno, Missing::kFile);
  }
}

void FileServices::Rename(std::string_view old_name, std::string_view new_name) {
  const ResolvedPath from = Resolve(old_name);
  if (from.leaf.empty() || !from.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  const ResolvedPath to = Resolve(new_name);
  if (to.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  const std::string from_path = from.HostPath();
  std::string to_path = to.HostPath();
  struct stat old_status {};
  if (calls_.PathStatus(from_path, old_status) != 0) FailWithErrno(errno, Missing::kFile);
  bool same_file = false;  // a change of case only
  if (to.leaf_exists) {
    struct stat new_status {};
    if (calls_.PathStatus(to_path, new_status) == 0) {
      same_file = new_status.st_dev == old_status.st_dev && new_status.st_ino == old_status.st_ino &&
                  to.directory == from.directory && DosNameOf(to.leaf) == DosNameOf(from.leaf);
      if (!same_file) FailWithDosError(dos_error::kFileExists);
      // A change of case only: the name takes the spelling the code gives.
      to_path = JoinHostPath(to.directory, ParseDosPath(new_name).components.back());
    }
  }
  if (S_ISREG(old_status.st_mode)) CheckNotHeld(from_path);
  const int result = same_file ? calls_.Rename(from_path, to_path) : calls_.RenameNoReplace(from_path, to_path);
  if (result != 0) {
    if (errno == EXDEV) FailWithMessage("Rename across disks", dos_error::kInvalidFunction);
    FailWithErrno(errno, Missing::kFile);
  }
}

void FileServices::ChangeDirectory(std::string_view name) {
  const ResolvedPath where = ResolveDosPath(calls_, drives_, current_directory_, name);
  if (where.dos_error != 0) FailWithDosError(where.dos_error);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const std::string target = where.HostPath();
  struct stat status {};
  if (calls_.PathStatus(target, status) != 0) FailWithErrno(errno, Missing::kPath);
  if (!S_ISDIR(status.st_mode)) FailWithDosError(dos_error::kPathNotFound);
  current_directory_ = target;
}

}  // namespace platform
