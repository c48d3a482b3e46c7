#pragma once
// The POSIX calls the file services make, behind one interface so that a test
// can fail any of them. Every call behaves like the POSIX call it names: -1
// (or false) on failure with errno set; nothing here retries or completes a
// short transfer, the file services do that.
#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct flock;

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
};

// The process-wide real calls (what FileServices() uses).
SystemCalls& RealSystemCalls();

}  // namespace platform
