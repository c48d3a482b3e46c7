/*
 * Turns single system calls into finished operations: calls interrupted by a signal are repeated
 * and partial transfers continued until done, at the end of the file or failed. The opens here go
 * through OpenAtRetrying and the locks through LockWholeFile; the test for another holder joins
 * the two. Failures are told through errno, so it has to be read before another call can change
 * it.
 */
#include "platform/host/posix/complete_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

// A close may set errno itself, which would hide the failure the caller is about to report.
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

int OpenInDirectory(SystemCalls& calls, int directory_fd, const std::string& name, host::Access access,
                    host::Creation creation, bool no_wait) {
  constexpr mode_t kNewFileMode = 0666;  // less the umask, as any program creates files
  int flags = access == host::Access::kRead ? O_RDONLY : access == host::Access::kWrite ? O_WRONLY : O_RDWR;
  if (creation == host::Creation::kIfMissing) flags |= O_CREAT;
  // With O_EXCL an existing name fails with EEXIST instead of being opened, even where it is a
  // link.
  if (creation == host::Creation::kNew) flags |= O_CREAT | O_EXCL;
  if (no_wait) flags |= O_NONBLOCK;
  return OpenAtRetrying(calls, directory_fd, name, flags, creation == host::Creation::kExisting ? 0 : kNewFileMode);
}

ssize_t ReadCompletely(SystemCalls& calls, int fd, void* buffer, std::size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // Buffer and offset advance together: if 100 bytes at 4000 bring 60, the next call asks for 40
    // at 4060.
    const ssize_t got = calls.ReadAt(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      // An error after a partial read still gives -1; the bytes already in the buffer are not
      // reported.
      return -1;
    }
    // Zero means the end of the file; without this stop the loop would never finish.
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
  // Opened anew for reading, since fsync refuses a descriptor that was taken with O_PATH.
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
  const bool owner_given = calls.ChangeOwner(fd, old.st_uid, old.st_gid) == 0;
  // Where the owner cannot be given, the group alone is tried; an owner of -1 leaves the owner as
  // it is.
  const bool group_given = owner_given || calls.ChangeOwner(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
  // After the owner: a change of owner may clear set-id bits.
  if (calls.ChangeMode(fd, old.st_mode & 07777) != 0) return -1;
  struct stat now {};
  // Only what a call answered as done is compared: a refused change of owner is no mismatch, one
  // answered as done but not kept gives 1.
  if (calls.FileStatus(fd, now) != 0) return -1;
  // The set-id bits are left out: the system clears them where it may.
  const bool kept = (!owner_given || now.st_uid == old.st_uid) && (!group_given || now.st_gid == old.st_gid) &&
                    (now.st_mode & 0777) == (old.st_mode & 0777);
  return kept ? 0 : 1;
}

int TakeOverDirectoryOwner(SystemCalls& calls, int fd, const struct stat& directory) {
  if (calls.ChangeOwner(fd, directory.st_uid, directory.st_gid) != 0) {
    // Its result is not looked at: a refused group leaves the file with the one it has, and only
    // the mode decides success.
    calls.ChangeOwner(fd, static_cast<uid_t>(-1), directory.st_gid);
  }
  // A directory of 0775 gives 0660 | 0004 = 0664, one of 0770 gives 0660. The umask does not apply
  // to a change of mode.
  return calls.ChangeMode(fd, static_cast<mode_t>(0660 | (directory.st_mode & 0006)));
}

int LockWholeFile(SystemCalls& calls, int fd, host::LockKind kind) {
  // Zeroed as a whole because an open-file-description lock requires l_pid to be 0.
  struct flock lock {};
  lock.l_type = kind == host::LockKind::kExclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  int result;
  do {
    result = calls.SetLock(fd, lock);
  } while (result != 0 && errno == EINTR);
  return result;
}

// POSIX lets a system report a conflicting lock with either number.
bool IsLockConflict(int error_number) { return error_number == EAGAIN || error_number == EACCES; }

bool IsHeldByAnotherProgram(SystemCalls& calls, int directory_fd, const std::string& name) {
  // Opened for writing first, because a write lock needs it and conflicts with readers and writers
  // alike.
  int fd = OpenAtRetrying(calls, directory_fd, name, O_RDWR | O_NONBLOCK, 0);
  host::LockKind kind = host::LockKind::kExclusive;
  // An SMB share refuses the open itself while another machine holds the file.
  if (fd < 0 && errno == EBUSY) return true;
  // A file that may only be read, for one, gets a second try with a read lock.
  if (fd < 0) {
    fd = OpenAtRetrying(calls, directory_fd, name, O_RDONLY | O_NONBLOCK, 0);
    kind = host::LockKind::kShared;
  }
  if (fd < 0) return errno == EBUSY;
  // A lock that fails for another reason, such as a file system without locks, does not count as
  // held. errno is read here, before the close can change it.
  const bool held = LockWholeFile(calls, fd, kind) != 0 && IsLockConflict(errno);
  // Closing also gives up the lock the test itself may have gained.
  calls.Close(fd);
  return held;
}

}  // namespace platform
