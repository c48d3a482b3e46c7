#include "platform/complete_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos_errors.h"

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

void CloseKeepingErrno(SystemCalls& calls, int fd) {
  const int error = errno;
  calls.Close(fd);
  errno = error;
}

int OpenAtRetrying(SystemCalls& calls, int directory_fd, const std::string& name, int flags, mode_t mode) {
  int fd;
  do {
    fd = calls.OpenAt(directory_fd, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t ReadCompletely(SystemCalls& calls, int fd, void* buffer, std::size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = calls.ReadAt(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

int WriteCompletely(SystemCalls& calls, int fd, const void* bytes, std::size_t size, off_t offset) {
  const auto* data = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = calls.WriteAt(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (put == 0) {  // nothing written and no reason given: the disk takes no more
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int SyncRetrying(SystemCalls& calls, int fd) {
  int result;
  do {
    result = calls.Sync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

int SyncDirectory(SystemCalls& calls, int directory_fd) {
  const int fd = OpenAtRetrying(calls, directory_fd, ".", O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return -1;
  int result = SyncRetrying(calls, fd);
  // Some file systems cannot sync a directory; their renames are as durable as they get.
  if (result != 0 && errno == EINVAL) result = 0;
  if (result != 0) {
    CloseKeepingErrno(calls, fd);
    return -1;
  }
  calls.Close(fd);
  return 0;
}

int TakeOverOwnerAndMode(SystemCalls& calls, int fd, const struct stat& old) {
  if (calls.ChangeOwner(fd, old.st_uid, old.st_gid) != 0) calls.ChangeOwner(fd, static_cast<uid_t>(-1), old.st_gid);
  return calls.ChangeMode(fd, old.st_mode & 07777);  // after the owner: a change of owner may clear set-id bits
}

int LockWholeFile(SystemCalls& calls, int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  int result;
  do {
    result = calls.SetLock(fd, lock);
  } while (result != 0 && errno == EINTR);
  return result;
}

bool IsLockConflict(int error_number) { return error_number == EAGAIN || error_number == EACCES; }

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
