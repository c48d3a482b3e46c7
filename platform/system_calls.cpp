/*
 * Hands requests to the kernel and leaves the result and errno as the system set them, so callers
 * deal with short reads, short writes and interruptions themselves. The listing of a directory and
 * the rename that refuses a taken name take several calls, and there the order of the calls and
 * the handling of errno matter.
 */
#include "platform/system_calls.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int PosixSystemCalls::Open(const std::string& path, int flags, mode_t mode) {
  // The added flag keeps the descriptor from passing to a program started by exec.
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}
int PosixSystemCalls::Close(int fd) { return ::close(fd); }
ssize_t PosixSystemCalls::ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}
ssize_t PosixSystemCalls::WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) {
  return ::pwrite(fd, bytes, size, offset);
}
int PosixSystemCalls::Sync(int fd) { return ::fsync(fd); }
int PosixSystemCalls::StartWriteback([[maybe_unused]] int fd, [[maybe_unused]] off_t offset,
                                     [[maybe_unused]] off_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only starts the writing of dirty pages; it makes nothing durable, so Sync is still needed.
  return ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
  return 0;
#endif
}
int PosixSystemCalls::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int PosixSystemCalls::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int PosixSystemCalls::FileStatus(int fd, struct stat& status) { return ::fstat(fd, &status); }
int PosixSystemCalls::PathStatus(const std::string& path, struct stat& status) {
  return ::stat(path.c_str(), &status);
}
int PosixSystemCalls::Rename(const std::string& old_path, const std::string& new_path) {
  return ::rename(old_path.c_str(), new_path.c_str());
}

int PosixSystemCalls::RenameNoReplace(const std::string& old_path, const std::string& new_path) {
  int result = ::renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE);
  // Only a missing feature goes on to the fallback; a taken name gives EEXIST and returns here.
  if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return result;
  // A file system without the flag: a hard link refuses an existing name too.
  if (::link(old_path.c_str(), new_path.c_str()) != 0) return -1;
  // The old name goes last, so the file is never without a name.
  return ::unlink(old_path.c_str());
}

int PosixSystemCalls::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
// The lock belongs to the open file description: closing another descriptor of the same file does
// not drop it. A conflict fails at once instead of waiting.
int PosixSystemCalls::SetLock(int fd, struct flock& lock) { return ::fcntl(fd, F_OFD_SETLK, &lock); }

int PosixSystemCalls::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return -1;
  names.clear();
  // readdir returns null both at the end and on an error; only an errno cleared before each call
  // tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
    errno = 0;
  }
  // Saved because closedir may change errno. After an error, names holds the entries read so far.
  const int error = errno;
  ::closedir(directory);
  errno = error;
  return error == 0 ? 0 : -1;
}

SystemCalls& RealSystemCalls() {
  // Built on first use and shared by all callers, who must not delete it.
  static PosixSystemCalls calls;
  return calls;
}

}  // namespace platform
