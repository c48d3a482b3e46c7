#pragma once
// A test double of the system calls (beneath PosixHost): the real calls, except that chosen calls
// fail with a chosen errno, transfers can be cut short, and every call is
// counted, so a test can fail each step of an operation in turn.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/posix/system_calls.h"

namespace platform {

// The calls on a name in a held directory count as their path kinds (OpenAt
// as kOpen, StatusAt as kPathStatus, ...; MakeDirectoryAt as kOpen, RemoveDirectoryAt as kUnlink); the steps of a directory walk have
// kinds of their own; fstatfs counts as kFileSystemStatus.
enum class SystemCall {
  kOpen, kClose, kRead, kWrite, kSync, kTruncate, kFileStatus, kPathStatus,
  kRename, kUnlink, kLock, kListDirectory, kChangeMode, kChangeOwner,
  kOpenEntry, kReadLink, kFileSystemStatus, kStartWriteback, kMountTable,
};
inline constexpr int kSystemCallKinds = 19;

class FaultInjectingSystemCalls : public SystemCalls {
 public:
  // The k-th call from now (1 = the next one), counting every call or only
  // those of `kind`, fails with error_number; with `times` > 1 so do the calls
  // of the same count after it (a disk that stays full). A failed call does
  // nothing.
  void FailCall(int k, int error_number, std::optional<SystemCall> kind = std::nullopt, int times = 1);
  // Every later call of `kind` fails with error_number.
  void FailEvery(SystemCall kind, int error_number);
  // fchown and fchmod answer 0 and change nothing, as a share that keeps no
  // owners does (SMB without the unix extensions; root as nobody on NFS).
  void IgnoreOwnerAndModeChanges(bool ignore = true) { ignore_owner_and_mode_ = ignore; }
  // fstatfs answers this magic number and /proc/self/mountinfo this text
  // (nothing: what the system has; an empty text: a system without the file).
  void FakeFileSystem(std::optional<std::uint64_t> magic, std::optional<std::string> mount_table) {
    fake_magic_ = magic;
    fake_mount_table_ = std::move(mount_table);
  }
  // Forget the planned failures.
  void ClearFailures();
  // Reads and writes move at most this many bytes per call (0: no limit).
  void LimitTransfers(std::size_t bytes) { transfer_limit_ = bytes; }
  // The file system status reports this many bytes free for every program
  // (nothing: what the disk really has).
  void FakeFreeSpace(std::optional<std::uint64_t> bytes) { free_space_ = bytes; }

  // Calls made since construction, in all or of one kind (failed ones included).
  int Calls() const { return total_; }
  int Calls(SystemCall kind) const { return counts_[static_cast<int>(kind)]; }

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

 private:
  struct Plan {
    std::optional<SystemCall> kind;
    int from = 0;  // the count (overall or of the kind) at which failing starts
    int until = 0;  // the last count that fails; -1: no end
    int error_number = 0;
  };
  // Counts the call; true (errno set) where it is to fail.
  bool Fails(SystemCall kind);
  std::size_t Limit(std::size_t size) const;

  PosixSystemCalls real_;
  std::vector<Plan> plans_;
  int counts_[kSystemCallKinds] = {};
  int total_ = 0;
  std::size_t transfer_limit_ = 0;
  std::optional<std::uint64_t> free_space_;
  bool ignore_owner_and_mode_ = false;
  std::optional<std::uint64_t> fake_magic_;
  std::optional<std::string> fake_mount_table_;
};

}  // namespace platform
