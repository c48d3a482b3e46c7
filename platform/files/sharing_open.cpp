#include "platform/files/sharing_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/dos_errors.h"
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

int OpenWithSharingLock(SystemCalls& calls, int directory_fd, const std::string& name, int flags, mode_t mode,
                        bool exclusive, struct stat& opened) {
  const int access = flags & O_ACCMODE;
  short type = exclusive ? F_WRLCK : F_RDLCK;
  if (access == O_RDONLY) type = F_RDLCK;
  if (access == O_WRONLY) type = F_WRLCK;
  for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
    const int fd = OpenAtRetrying(calls, directory_fd, name, flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    if (LockWholeFile(calls, fd, type) != 0) {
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
