#pragma once
// The POSIX calls the file services make, behind one interface so that a test
// can fail any of them. Every call behaves like the POSIX call it names: -1
// (or false) on failure with errno set; nothing here retries or completes a
// short transfer, the file services do that.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct flock;
struct statvfs;

namespace platform {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) = 0;
  virtual ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) = 0;
  virtual int Sync(int fd) = 0;
  // sync_file_range(SYNC_FILE_RANGE_WRITE) where the system has it: the range
  // starts on its way to the disk, nothing waits for it. Elsewhere a no-op.
  virtual int StartWriteback(int fd, off_t offset, off_t length) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int FileStatus(int fd, struct stat& status) = 0;
  // stat(2): follows symbolic links.
  virtual int PathStatus(const std::string& path, struct stat& status) = 0;
  // rename(2): replaces an existing new_path.
  virtual int Rename(const std::string& old_path, const std::string& new_path) = 0;
  // A rename that fails with EEXIST where new_path exists.
  virtual int RenameNoReplace(const std::string& old_path, const std::string& new_path) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // fcntl(fd, F_OFD_SETLK, lock): non-blocking open-file-description lock.
  virtual int SetLock(int fd, struct flock& lock) = 0;
  // The names in a directory, "." and ".." left out; -1 with errno on failure.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;

  // Names in a directory held by a descriptor (one from OpenEntry): one name,
  // never a path, so nothing is looked up on the way and nothing leads out.
  //
  // openat(2) that never follows a symbolic link (O_NOFOLLOW always added);
  // openat2(2) with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS
  // where the kernel has it. "." opens the directory itself.
  virtual int OpenAt(int directory_fd, const std::string& name, int flags, mode_t mode) = 0;
  // A descriptor (O_PATH) of the entry itself: the directory, file or symbolic
  // link that the name is, never what a link leads to. The name "/" is the
  // root directory (directory_fd is then not used).
  virtual int OpenEntry(int directory_fd, const std::string& name) = 0;
  // readlinkat(2) of a symbolic link's descriptor from OpenEntry.
  virtual int ReadLink(int link_fd, std::string& target) = 0;
  // fstatat(2) with AT_SYMLINK_NOFOLLOW: a link's own status.
  virtual int StatusAt(int directory_fd, const std::string& name, struct stat& status) = 0;
  // renameat(2): replaces an existing new_name.
  virtual int RenameAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
                       const std::string& new_name) = 0;
  // A renameat that fails with EEXIST where new_name exists.
  virtual int RenameNoReplaceAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
                                const std::string& new_name) = 0;
  // unlinkat(2) of a file.
  virtual int UnlinkAt(int directory_fd, const std::string& name) = 0;
  // unlinkat(2) with AT_REMOVEDIR: an empty directory (a link is ENOTDIR).
  virtual int RemoveDirectoryAt(int directory_fd, const std::string& name) = 0;
  // ListDirectory of the directory itself.
  virtual int ListDirectoryAt(int directory_fd, std::vector<std::string>& names) = 0;
  // mkdirat(2).
  virtual int MakeDirectoryAt(int directory_fd, const std::string& name, mode_t mode) = 0;
  // fstatvfs(2): the size and free space of the file system that holds the open file.
  virtual int FileSystemStatus(int fd, struct statvfs& status) = 0;
  // fstatfs(2)'s f_type: the magic number of the file system's kind.
  virtual int FileSystemType(int fd, std::uint64_t& magic) = 0;
  // The text of /proc/self/mountinfo (-1 with errno where there is none).
  virtual int ReadMountTable(std::string& text) = 0;
};

// The real calls.
class PosixSystemCalls : public SystemCalls {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) override;
  ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) override;
  int Sync(int fd) override;
  int StartWriteback(int fd, off_t offset, off_t length) override;
  int Truncate(int fd, off_t length) override;
  int ChangeMode(int fd, mode_t mode) override;
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int FileStatus(int fd, struct stat& status) override;
  int PathStatus(const std::string& path, struct stat& status) override;
  int Rename(const std::string& old_path, const std::string& new_path) override;
  int RenameNoReplace(const std::string& old_path, const std::string& new_path) override;
  int Unlink(const std::string& path) override;
  int SetLock(int fd, struct flock& lock) override;
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
  int OpenAt(int directory_fd, const std::string& name, int flags, mode_t mode) override;
  int OpenEntry(int directory_fd, const std::string& name) override;
  int ReadLink(int link_fd, std::string& target) override;
  int StatusAt(int directory_fd, const std::string& name, struct stat& status) override;
  int RenameAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
               const std::string& new_name) override;
  int RenameNoReplaceAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
                        const std::string& new_name) override;
  int UnlinkAt(int directory_fd, const std::string& name) override;
  int RemoveDirectoryAt(int directory_fd, const std::string& name) override;
  int ListDirectoryAt(int directory_fd, std::vector<std::string>& names) override;
  int MakeDirectoryAt(int directory_fd, const std::string& name, mode_t mode) override;
  int FileSystemStatus(int fd, struct statvfs& status) override;
  int FileSystemType(int fd, std::uint64_t& magic) override;
  int ReadMountTable(std::string& text) override;
};

// The process-wide real calls (what FileServices() uses).
SystemCalls& RealSystemCalls();

}  // namespace platform
