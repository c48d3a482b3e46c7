// Data files opened with the sharing lock of the nodes' convention (see the
// README): the lock is taken on the file the name names.
#include "platform/host/posix/sharing_open.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/host/posix/complete_io.h"
#include "platform/host/posix/entry_status.h"
#include "platform/host/posix/errno_map.h"

namespace platform {
namespace {

// A path that keeps being replaced under us is given up after this many tries.
constexpr int kReopenAttempts = 64;

// 1 where the name names the open file, 0 where it names another or none,
// -1 with errno where that cannot be told. `opened` gets the file's status.
int SameFile(SystemCalls& calls, int fd, int directory_fd, const std::string& name, struct stat& opened) {
  struct stat named {};
  if (calls.FileStatus(fd, opened) != 0) return -1;
  if (calls.StatusAt(directory_fd, name, named) != 0) return errno == ENOENT ? 0 : -1;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino ? 1 : 0;
}

// The opens never follow a link: ELOOP is a link under the name.
host::Outcome OpenFailed(int error) {
  return error == ELOOP ? host::FailedWith(host::Fault::kIsLink, error) : FailedWithErrno(error);
}

host::Outcome LockFailed(int error) {
  return IsLockConflict(error) ? host::FailedWith(host::Fault::kHeld, error) : FailedWithErrno(error);
}

// Deletes the name only while it still names the open file: a name that
// someone else has put in its place meanwhile is not ours to delete.
void UnlinkIfStillOurs(SystemCalls& calls, int fd, int directory_fd, const std::string& name) {
  struct stat opened {};
  struct stat named {};
  if (calls.FileStatus(fd, opened) != 0 || calls.StatusAt(directory_fd, name, named) != 0) return;
  if (opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) calls.UnlinkAt(directory_fd, name);
}

// A file that must be new: created exclusively, so it is ours and no re-check
// is needed; where the lock fails, the file made is deleted again.
host::Outcome OpenNewLocked(SystemCalls& calls, int directory_fd, const std::string& name, host::Access access,
                            host::LockKind kind, int& fd, host::EntryStatus& status) {
  const int created = OpenInDirectory(calls, directory_fd, name, access, host::Creation::kNew);
  if (created < 0) return OpenFailed(errno);
  if (LockWholeFile(calls, created, kind) != 0) {
    // Only another program that opened the new file in this instant holds it.
    const int error = errno;
    UnlinkIfStillOurs(calls, created, directory_fd, name);
    calls.Close(created);
    return LockFailed(error);
  }
  if (OpenFileEntryStatus(calls, created, status) != 0) {
    const int error = errno;
    UnlinkIfStillOurs(calls, created, directory_fd, name);
    calls.Close(created);
    return FailedWithErrno(error);
  }
  fd = created;
  return host::Succeeded();
}

}  // namespace

// The open never follows a link and never waits (a FIFO or device opens at
// once, to be refused on its status). Then checks that the name still names
// the locked file (it may have been renamed over or deleted meanwhile) and
// opens it again where it does not.
host::Outcome OpenWithSharingLock(SystemCalls& calls, int directory_fd, const std::string& name, host::Access access,
                                  host::Creation creation, host::LockKind sharing, int& fd, host::EntryStatus& status) {
  host::LockKind kind = sharing;
  if (access == host::Access::kRead) kind = host::LockKind::kShared;
  if (access == host::Access::kWrite) kind = host::LockKind::kExclusive;
  if (creation == host::Creation::kNew) return OpenNewLocked(calls, directory_fd, name, access, kind, fd, status);
  for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
    const int opened_fd = OpenInDirectory(calls, directory_fd, name, access, creation, /*no_wait=*/true);
    if (opened_fd < 0) return OpenFailed(errno);
    if (LockWholeFile(calls, opened_fd, kind) != 0) {
      const int error = errno;
      calls.Close(opened_fd);
      return LockFailed(error);
    }
    struct stat opened {};
    const int same = SameFile(calls, opened_fd, directory_fd, name, opened);
    if (same == 1) {
      fd = opened_fd;
      status = EntryStatusOf(opened);
      return host::Succeeded();
    }
    if (same < 0) {
      const int error = errno;
      calls.Close(opened_fd);
      return FailedWithErrno(error);
    }
    calls.Close(opened_fd);  // renamed over or deleted before the lock was ours
  }
  return host::FailedWith(host::Fault::kHeld);
}

}  // namespace platform
