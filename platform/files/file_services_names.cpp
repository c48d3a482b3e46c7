// The operations on names: pattern delete, rename, listing, removal, new
// directories and change directory.
#include <algorithm>
#include <cerrno>

#include "platform/host/posix/complete_io.h"
#include "platform/host/posix/directory_walk.h"
#include "platform/host/posix/entry_status.h"
#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_services.h"

namespace platform {

bool FileServices::Held(int directory_fd, const std::string& name) {
  // An open file of another process (or of ours) that holds any lock keeps
  // its name: DOS refuses to delete or rename a shared file as well. What
  // cannot be opened cannot be tested; the call itself decides.
  return IsHeldByAnotherProgram(calls_, directory_fd, name);
}

void FileServices::CheckNotHeld(int directory_fd, const std::string& name) {
  if (Held(directory_fd, name)) FailWithDosError(dos_error::kSharingViolation);
}

void FileServices::Kill(std::string_view name_or_pattern) {
  const ResolvedPath where = Resolve(name_or_pattern);
  if (where.leaf.empty()) FailWithDosError(dos_error::kFileNotFound);
  const HeldDirectory directory(calls_, HoldDirectory(where.directory));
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
    if (EntryStatusAt(calls_, directory.Fd(), host_name, status) != 0) {
      if (errno == ENOENT) return;  // gone since the listing
      FailWithErrno(errno, Missing::kFile);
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
    if (calls_.ListDirectoryAt(directory.Fd(), names) != 0) FailWithErrno(errno, Missing::kPath);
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
  for (const Match& match : matches) CheckNotHeld(directory.Fd(), match.name);
  for (const Match& match : matches) {
    if (calls_.UnlinkAt(directory.Fd(), match.name) != 0 && errno != ENOENT) FailWithErrno(errno, Missing::kFile);
  }
}

void FileServices::Rename(std::string_view old_name, std::string_view new_name) {
  const ResolvedPath from = Resolve(old_name);
  if (from.leaf.empty() || !from.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  const ResolvedPath to = Resolve(new_name);
  if (to.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory from_directory(calls_, HoldDirectory(from.directory));
  const HeldDirectory to_directory(calls_, HoldDirectory(to.directory));
  std::string to_leaf = to.leaf;
  host::EntryStatus old_status;
  if (EntryStatusAt(calls_, from_directory.Fd(), from.leaf, old_status) != 0) FailWithErrno(errno, Missing::kFile);
  if (old_status.kind == host::EntryKind::kLink) Refuse("File is a link", from.HostPath());
  bool same_file = false;  // a change of case only
  if (to.leaf_exists) {
    host::EntryStatus new_status;
    if (EntryStatusAt(calls_, to_directory.Fd(), to.leaf, new_status) == 0) {
      same_file = new_status.identity == old_status.identity &&
                  to.directory == from.directory && DosNameOf(to.leaf) == DosNameOf(from.leaf);
      if (!same_file) FailWithDosError(dos_error::kFileExists);
      // A change of case only: the name takes the spelling the code gives.
      to_leaf = ParseDosPath(new_name).components.back();
    }
  }
  if (old_status.kind == host::EntryKind::kFile) CheckNotHeld(from_directory.Fd(), from.leaf);
  const int result = same_file ? calls_.RenameAt(from_directory.Fd(), from.leaf, to_directory.Fd(), to_leaf)
                               : calls_.RenameNoReplaceAt(from_directory.Fd(), from.leaf, to_directory.Fd(), to_leaf);
  if (result != 0) {
    if (errno == EXDEV) FailWithMessage("Rename across disks", dos_error::kInvalidFunction);
    FailWithErrno(errno, Missing::kFile);
  }
}

std::vector<DirectoryEntry> FileServices::List(std::string_view name) {
  const ResolvedPath where = Resolve(name);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const HeldDirectory directory(calls_, HoldDirectory(where.HostPath()));
  std::vector<std::string> names;
  if (calls_.ListDirectoryAt(directory.Fd(), names) != 0) FailWithErrno(errno, Missing::kPath);
  std::sort(names.begin(), names.end());
  std::vector<DirectoryEntry> entries;
  entries.reserve(names.size());
  for (std::string& entry_name : names) {
    host::EntryStatus status;
    if (EntryStatusAt(calls_, directory.Fd(), entry_name, status) != 0) {
      if (errno == ENOENT) continue;  // gone since the listing
      FailWithErrno(errno, Missing::kFile);
    }
    entries.push_back({std::move(entry_name), status.kind, status.size});
  }
  return entries;
}

bool FileServices::Exists(std::string_view name) {
  const ResolvedPath where = ResolveDosPath(calls_, drives_, current_directory_, name);
  if (!where.same_name.empty()) return true;
  return where.dos_error == 0 && (where.leaf.empty() || where.leaf_exists);
}

bool FileServices::IsHeld(std::string_view name, Spelling spelling) {
  ResolvedPath where;
  if (spelling == Spelling::kAnyCase) {
    where = Resolve(name);
    if (where.leaf.empty() || !where.leaf_exists) return false;
  } else {
    const std::optional<ResolvedPath> found = FindNamed(name, spelling);
    if (!found) return false;
    where = *found;
  }
  const HeldDirectory directory(calls_, HoldDirectory(where.directory));
  host::EntryStatus status;
  if (EntryStatusAt(calls_, directory.Fd(), where.leaf, status) != 0 || status.kind != host::EntryKind::kFile) {
    return false;
  }
  return Held(directory.Fd(), where.leaf);
}

void FileServices::RemoveFile(std::string_view name) {
  const ResolvedPath where = Resolve(name);
  if (where.leaf.empty() || !where.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  const HeldDirectory directory(calls_, HoldDirectory(where.directory));
  host::EntryStatus status;
  if (EntryStatusAt(calls_, directory.Fd(), where.leaf, status) != 0) FailWithErrno(errno, Missing::kFile);
  RefuseUnlessRegular(status, where.HostPath());
  CheckNotHeld(directory.Fd(), where.leaf);
  if (calls_.UnlinkAt(directory.Fd(), where.leaf) != 0) FailWithErrno(errno, Missing::kFile);
}

void FileServices::MakeDirectory(std::string_view name, unsigned permissions) {
  const ResolvedPath where = Resolve(name);
  if (where.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  if (where.leaf_exists) FailWithDosError(dos_error::kFileExists);
  const HeldDirectory directory(calls_, HoldDirectory(where.directory));
  if (calls_.MakeDirectoryAt(directory.Fd(), where.leaf, static_cast<mode_t>(permissions)) != 0) FailWithErrno(errno, Missing::kPath);
}

void FileServices::ChangeDirectory(std::string_view name) {
  const ResolvedPath where = Resolve(name);
  if (!where.leaf.empty() && !where.leaf_exists) FailWithDosError(dos_error::kPathNotFound);
  const std::string target = where.HostPath();
  // Reached as every later call will reach it: a link on the way that is not
  // to be followed, or what is no directory, fails here already.
  const int fd = HoldDirectory(target);
  if (current_fd_ >= 0) calls_.Close(current_fd_);
  current_fd_ = fd;
  current_directory_ = target;
}

}  // namespace platform
