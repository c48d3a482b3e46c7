/*
 * Carries out the file services' calls on Linux, mostly by handing each one straight to the kernel
 * and returning its result and errno. Opening one name in a held directory goes through a shared
 * helper that prefers openat2 and falls back to openat, remembering process-wide when the kernel
 * lacks the former. Both directory listings end in one reader, which also closes the stream. Where
 * a cleanup call follows a failure, errno is saved around it, because callers learn the reason
 * from errno alone.
 */
#include "platform/host/posix/system_calls.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace platform {
namespace {

// Reads the names of an open directory stream and closes it.
int ReadNames(DIR* directory, std::vector<std::string>& names) {
  names.clear();
  // readdir returns null both at the end and on an error, so errno is zeroed before each call and
  // is the only thing that tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
    errno = 0;
  }
  // Saved because closedir may overwrite it. After an error, names keeps what was read up to that
  // point.
  const int error = errno;
  ::closedir(directory);
  errno = error;
  return error == 0 ? 0 : -1;
}

// Set once the kernel has answered that it has no openat2.
std::atomic<bool> no_openat2{false};

// One name, beneath the directory, through no link at all.
int OpenOneName(int directory_fd, const std::string& name, int flags, mode_t mode) {
  flags |= O_NOFOLLOW | O_CLOEXEC;
  if ((flags & (O_CREAT | O_TMPFILE)) == 0) mode = 0;  // openat2 refuses a mode it would not use
  if (!no_openat2.load(std::memory_order_relaxed)) {
    open_how how{};
    // Widened through unsigned so that a set top bit is not sign-extended into the upper 32 bits,
    // which openat2 would reject as unknown flags.
    how.flags = static_cast<std::uint64_t>(static_cast<unsigned>(flags));
    how.mode = mode;
    // With these a name such as "../x" fails instead of leaving the directory, and a symbolic link
    // anywhere on the way is an error.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, directory_fd, name.c_str(), &how, sizeof how);
    // Only ENOSYS leads to the fallback. Any other error is the answer itself, and asking openat
    // again could let through what openat2 had just refused.
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    // Relaxed order is enough: the flag guards no other data, and threads that race here merely
    // store the same value.
    no_openat2.store(true, std::memory_order_relaxed);
  }
  // O_NOFOLLOW covers just the last component here, so this path relies on the name being a single
  // one, without slashes.
  return ::openat(directory_fd, name.c_str(), flags, mode);
}

}  // namespace

int PosixSystemCalls::Open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}
int PosixSystemCalls::Close(int fd) { return ::close(fd); }
ssize_t PosixSystemCalls::ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  // pread leaves the descriptor's own file position alone, so the caller's offset alone decides
  // where each transfer happens.
  return ::pread(fd, buffer, size, offset);
}
ssize_t PosixSystemCalls::WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) {
  return ::pwrite(fd, bytes, size, offset);
}
int PosixSystemCalls::Sync(int fd) { return ::fsync(fd); }
int PosixSystemCalls::StartWriteback([[maybe_unused]] int fd, [[maybe_unused]] off_t offset,
                                     [[maybe_unused]] off_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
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
  // EEXIST is returned as it is; only a kernel or file system that does not know the flag goes on
  // to the hard link.
  if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return result;
  // A file system without the flag: a hard link refuses an existing name too.
  if (::link(old_path.c_str(), new_path.c_str()) != 0) return -1;
  // Between the two calls the file has both names. If this one fails, the result is -1 although
  // new_path already exists.
  return ::unlink(old_path.c_str());
}

int PosixSystemCalls::Unlink(const std::string& path) { return ::unlink(path.c_str()); }
// The lock belongs to the open file description, not the process: closing another descriptor of
// the same file does not drop it. The kernel requires l_pid to be 0 in the structure passed.
int PosixSystemCalls::SetLock(int fd, struct flock& lock) { return ::fcntl(fd, F_OFD_SETLK, &lock); }

int PosixSystemCalls::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return -1;
  return ReadNames(directory, names);
}

int PosixSystemCalls::OpenAt(int directory_fd, const std::string& name, int flags, mode_t mode) {
  return OpenOneName(directory_fd, name, flags, mode);
}

int PosixSystemCalls::OpenEntry(int directory_fd, const std::string& name) {
  // The root has no parent to be looked up beneath, and RESOLVE_BENEATH refuses absolute names, so
  // it is opened directly.
  if (name == "/") return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  // O_PATH together with the O_NOFOLLOW added by the helper yields a descriptor of a symbolic link
  // itself instead of ELOOP.
  return OpenOneName(directory_fd, name, O_PATH, 0);
}

int PosixSystemCalls::ReadLink(int link_fd, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    // The empty name makes the call read the link that the descriptor stands for, so no name is
    // looked up a second time.
    const ssize_t length = ::readlinkat(link_fd, "", buffer.data(), buffer.size());
    if (length < 0) return -1;
    // readlinkat cuts silently, so a full buffer may hold only part of the target. One of exactly
    // 256 bytes is read again with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(length));
      return 0;
    }
    buffer.resize(buffer.size() * 2);  // cut short: read it again, whole
  }
}

int PosixSystemCalls::StatusAt(int directory_fd, const std::string& name, struct stat& status) {
  return ::fstatat(directory_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
}

int PosixSystemCalls::RenameAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
                               const std::string& new_name) {
  return ::renameat(old_directory_fd, old_name.c_str(), new_directory_fd, new_name.c_str());
}

int PosixSystemCalls::RenameNoReplaceAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
                                        const std::string& new_name) {
  int result = ::renameat2(old_directory_fd, old_name.c_str(), new_directory_fd, new_name.c_str(), RENAME_NOREPLACE);
  if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return result;
  // A file system without the flag: a hard link refuses an existing name too.
  if (::linkat(old_directory_fd, old_name.c_str(), new_directory_fd, new_name.c_str(), 0) != 0) return -1;
  return ::unlinkat(old_directory_fd, old_name.c_str(), 0);
}

int PosixSystemCalls::UnlinkAt(int directory_fd, const std::string& name) {
  return ::unlinkat(directory_fd, name.c_str(), 0);
}

int PosixSystemCalls::RemoveDirectoryAt(int directory_fd, const std::string& name) {
  return ::unlinkat(directory_fd, name.c_str(), AT_REMOVEDIR);
}

int PosixSystemCalls::MakeDirectoryAt(int directory_fd, const std::string& name, mode_t mode) {
  return ::mkdirat(directory_fd, name.c_str(), mode);
}

int PosixSystemCalls::ListDirectoryAt(int directory_fd, std::vector<std::string>& names) {
  // "." is opened afresh because an O_PATH descriptor cannot be read, and the new one has its own
  // read position. directory_fd stays open for the caller.
  const int fd = OpenOneName(directory_fd, ".", O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return -1;
  DIR* directory = ::fdopendir(fd);
  // On success the stream owns fd and closedir closes it; on failure it is still ours to close.
  if (directory == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return ReadNames(directory, names);
}

int PosixSystemCalls::FileSystemStatus(int fd, struct statvfs& status) { return ::fstatvfs(fd, &status); }

int PosixSystemCalls::FileSystemType(int fd, std::uint64_t& magic) {
  struct statfs status {};
  if (::fstatfs(fd, &status) != 0) return -1;
  // Widening a negative 32-bit value fills the upper half with ones; the mask removes them, so -1
  // becomes 0xFFFFFFFF.
  magic = static_cast<std::uint64_t>(status.f_type) & 0xFFFFFFFFu;  // a signed 32-bit word on some systems
  return 0;
}

int PosixSystemCalls::ReadMountTable(std::string& text) {
  const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  text.clear();
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal is no end of the table: the read is repeated and the text gathered so far is kept.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return got == 0 ? 0 : -1;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

SystemCalls& RealSystemCalls() {
  // Built on the first call, once even if several threads arrive together, and shared by all
  // callers.
  static PosixSystemCalls calls;
  return calls;
}

}  // namespace platform
