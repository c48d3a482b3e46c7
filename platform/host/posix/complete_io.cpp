#include "platform/host/posix/complete_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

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

}  // namespace platform
