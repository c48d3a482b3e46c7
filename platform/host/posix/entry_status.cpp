/*
 * Translates struct stat into the seam's EntryStatus in one place, EntryStatusOf, and wraps three
 * ways to ask for it: by path, by open file, and by name in a held directory. The wrappers write
 * the caller's status only after the call succeeded, and leave errno as the failed call set it.
 */
#include "platform/host/posix/entry_status.h"

namespace platform {
namespace {

host::EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return host::EntryKind::kFile;
  if (S_ISDIR(mode)) return host::EntryKind::kDirectory;
  if (S_ISLNK(mode)) return host::EntryKind::kLink;
  return host::EntryKind::kOther;  // a FIFO, socket or device
}

}  // namespace

host::EntryStatus EntryStatusOf(const struct stat& status) {
  host::EntryStatus entry;
  entry.kind = KindOf(status.st_mode);
  entry.size = static_cast<std::int64_t>(status.st_size);
  entry.modified = static_cast<std::int64_t>(status.st_mtime);
  entry.read_only = IsReadOnlyMode(status.st_mode);
  entry.links = static_cast<std::uint64_t>(status.st_nlink);
  // An inode number is unique only within its device, so both are needed to tell two entries
  // apart.
  entry.identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  // The change time is kept beside the modification time because utimensat can set the latter
  // back, but not the former.
  entry.version = {status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
  return entry;
}

int PathEntryStatus(SystemCalls& calls, const std::string& path, host::EntryStatus& status) {
  struct stat found {};
  if (calls.PathStatus(path, found) != 0) return -1;
  status = EntryStatusOf(found);
  return 0;
}

int OpenFileEntryStatus(SystemCalls& calls, int fd, host::EntryStatus& status) {
  struct stat found {};
  if (calls.FileStatus(fd, found) != 0) return -1;
  status = EntryStatusOf(found);
  return 0;
}

int EntryStatusAt(SystemCalls& calls, int directory_fd, const std::string& name, host::EntryStatus& status) {
  struct stat found {};
  if (calls.StatusAt(directory_fd, name, found) != 0) return -1;
  status = EntryStatusOf(found);
  return 0;
}

}  // namespace platform
