// Data files opened with the sharing lock of the nodes' convention (see the
// README): the lock is taken on the file the name names, and a lock that
// another program holds is the fatal "Permission denied".
#include <cerrno>
#include <sys/stat.h>

#include "platform/files/dos_errors.h"
#include "platform/files/file_services.h"
#include "platform/host/posix/complete_io.h"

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

}  // namespace

// Opens `name` in the held directory and takes the sharing lock: a write
// lock for exclusive sharing, a read lock for ordinary sharing (a descriptor
// open for reading only can take only a read lock, one open for writing only
// only a write lock). The open never follows a link (ELOOP where the name is
// one) and never waits (a FIFO or device opens at once, to be refused on
// `opened`, the descriptor's status). Then checks that the name still names
// the locked file (it may have been renamed over or deleted meanwhile) and
// opens it again where it does not. Returns the descriptor, or -1 with errno
// where the open failed; a lock held by another is the fatal "Permission denied".
int FileServices::OpenWithSharingLock(int directory_fd, const std::string& name, host::Access access,
                                      host::Creation creation, bool exclusive, struct stat& opened) {
  SystemCalls& calls = calls_;
  host::LockKind kind = exclusive ? host::LockKind::kExclusive : host::LockKind::kShared;
  if (access == host::Access::kRead) kind = host::LockKind::kShared;
  if (access == host::Access::kWrite) kind = host::LockKind::kExclusive;
  for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
    const int fd = OpenInDirectory(calls, directory_fd, name, access, creation, /*no_wait=*/true);
    if (fd < 0) return -1;
    if (LockWholeFile(calls, fd, kind) != 0) {
      const int error = errno;
      calls.Close(fd);
      if (IsLockConflict(error)) FailWithDosError(dos_error::kSharingViolation);
      FailWithErrno(error, Missing::kFile);
    }
    const int same = SameFile(calls, fd, directory_fd, name, opened);
    if (same == 1) return fd;
    if (same < 0) {
      const int error = errno;
      calls.Close(fd);
      FailWithErrno(error, Missing::kFile);
    }
    calls.Close(fd);  // renamed over or deleted before the lock was ours
  }
  FailWithDosError(dos_error::kSharingViolation);
}

}  // namespace platform
