/*
 * Each system call passes through one gate, Fails, which counts it and looks for a planned failure
 * before anything reaches the real calls. Where a plan matches, errno is set and the method
 * returns -1; otherwise the call is forwarded, with its size cut or its answer replaced where the
 * test asked for that. Plans are written in terms of the same counters the gate advances, so a
 * test sets them up before the operation it wants to break. The counters are plain integers
 * without locking.
 */
#include "tests/platform/host/posix/fault_injecting_system_calls.h"

#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>

namespace platform {

// Turns a distance from now into fixed counts. With three kOpen calls made so far, FailCall(2,
// EIO, kOpen, 3) stores from 5 and until 7, so the next open works and the three after it fail.
void FaultInjectingSystemCalls::FailCall(int k, int error_number, std::optional<SystemCall> kind, int times) {
  // The base has to be the same counter that Fails compares with: the kind's own count for a plan
  // with a kind, the overall count for one without.
  const int now = kind ? Calls(*kind) : total_;
  plans_.push_back({kind, now + k, now + k + times - 1, error_number});
}

// Starts at the next call of the kind, and the -1 leaves the range without an end until
// ClearFailures.
void FaultInjectingSystemCalls::FailEvery(SystemCall kind, int error_number) {
  plans_.push_back({kind, Calls(kind) + 1, -1, error_number});
}

// The counters keep running, so Calls still covers the whole life of the object and a later
// FailCall counts on from there.
void FaultInjectingSystemCalls::ClearFailures() { plans_.clear(); }

// Both counters advance before the plans are searched, so a failing call uses up its number too
// and a plan's range moves past it. Where several plans match, the one added first supplies the
// errno. When none matches, errno is left alone.
bool FaultInjectingSystemCalls::Fails(SystemCall kind) {
  ++total_;
  const int of_kind = ++counts_[static_cast<int>(kind)];
  for (const Plan& plan : plans_) {
    if (plan.kind && *plan.kind != kind) continue;
    // The count compared depends on the plan, not on the call: the third read may be the tenth
    // call overall.
    const int count = plan.kind ? of_kind : total_;
    if (count >= plan.from && (plan.until < 0 || count <= plan.until)) {
      errno = plan.error_number;
      return true;
    }
  }
  return false;
}

// With a limit of 100, a request for 1000 bytes becomes 100 and one for 40 stays 40. The caller
// sees a short transfer and has to loop for the rest.
std::size_t FaultInjectingSystemCalls::Limit(std::size_t size) const {
  return transfer_limit_ == 0 ? size : std::min(size, transfer_limit_);
}

int FaultInjectingSystemCalls::Open(const std::string& path, int flags, mode_t mode) {
  return Fails(SystemCall::kOpen) ? -1 : real_.Open(path, flags, mode);
}
int FaultInjectingSystemCalls::Close(int fd) {
  // A failed close still releases the descriptor, as close(2) does on Linux.
  if (Fails(SystemCall::kClose)) {
    // The real close may set errno itself, so the planned error is kept and put back for the
    // caller.
    const int error = errno;
    real_.Close(fd);
    errno = error;
    return -1;
  }
  return real_.Close(fd);
}
ssize_t FaultInjectingSystemCalls::ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  return Fails(SystemCall::kRead) ? -1 : real_.ReadAt(fd, buffer, Limit(size), offset);
}
ssize_t FaultInjectingSystemCalls::WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) {
  return Fails(SystemCall::kWrite) ? -1 : real_.WriteAt(fd, bytes, Limit(size), offset);
}
int FaultInjectingSystemCalls::Sync(int fd) { return Fails(SystemCall::kSync) ? -1 : real_.Sync(fd); }
int FaultInjectingSystemCalls::StartWriteback(int fd, off_t offset, off_t length) {
  return Fails(SystemCall::kStartWriteback) ? -1 : real_.StartWriteback(fd, offset, length);
}
int FaultInjectingSystemCalls::Truncate(int fd, off_t length) {
  return Fails(SystemCall::kTruncate) ? -1 : real_.Truncate(fd, length);
}
int FaultInjectingSystemCalls::ChangeMode(int fd, mode_t mode) {
  // The planned failure is checked before the ignore flag, so a test can still make this call fail
  // while mode changes are being ignored, and ignored calls are counted as well.
  if (Fails(SystemCall::kChangeMode)) return -1;
  return ignore_owner_and_mode_ ? 0 : real_.ChangeMode(fd, mode);
}
int FaultInjectingSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) {
  if (Fails(SystemCall::kChangeOwner)) return -1;
  return ignore_owner_and_mode_ ? 0 : real_.ChangeOwner(fd, owner, group);
}
int FaultInjectingSystemCalls::FileStatus(int fd, struct stat& status) {
  return Fails(SystemCall::kFileStatus) ? -1 : real_.FileStatus(fd, status);
}
int FaultInjectingSystemCalls::PathStatus(const std::string& path, struct stat& status) {
  return Fails(SystemCall::kPathStatus) ? -1 : real_.PathStatus(path, status);
}
int FaultInjectingSystemCalls::Rename(const std::string& old_path, const std::string& new_path) {
  return Fails(SystemCall::kRename) ? -1 : real_.Rename(old_path, new_path);
}
// Shares its count with Rename and the two At forms, so a plan for the second kRename may hit any
// of the four.
int FaultInjectingSystemCalls::RenameNoReplace(const std::string& old_path, const std::string& new_path) {
  return Fails(SystemCall::kRename) ? -1 : real_.RenameNoReplace(old_path, new_path);
}
int FaultInjectingSystemCalls::Unlink(const std::string& path) {
  return Fails(SystemCall::kUnlink) ? -1 : real_.Unlink(path);
}
int FaultInjectingSystemCalls::SetLock(int fd, struct flock& lock) {
  return Fails(SystemCall::kLock) ? -1 : real_.SetLock(fd, lock);
}
int FaultInjectingSystemCalls::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  return Fails(SystemCall::kListDirectory) ? -1 : real_.ListDirectory(path, names);
}
int FaultInjectingSystemCalls::OpenAt(int directory_fd, const std::string& name, int flags, mode_t mode) {
  return Fails(SystemCall::kOpen) ? -1 : real_.OpenAt(directory_fd, name, flags, mode);
}
int FaultInjectingSystemCalls::OpenEntry(int directory_fd, const std::string& name) {
  return Fails(SystemCall::kOpenEntry) ? -1 : real_.OpenEntry(directory_fd, name);
}
int FaultInjectingSystemCalls::ReadLink(int link_fd, std::string& target) {
  return Fails(SystemCall::kReadLink) ? -1 : real_.ReadLink(link_fd, target);
}
int FaultInjectingSystemCalls::StatusAt(int directory_fd, const std::string& name, struct stat& status) {
  return Fails(SystemCall::kPathStatus) ? -1 : real_.StatusAt(directory_fd, name, status);
}
int FaultInjectingSystemCalls::RenameAt(int old_directory_fd, const std::string& old_name, int new_directory_fd,
                                        const std::string& new_name) {
  return Fails(SystemCall::kRename) ? -1 : real_.RenameAt(old_directory_fd, old_name, new_directory_fd, new_name);
}
int FaultInjectingSystemCalls::RenameNoReplaceAt(int old_directory_fd, const std::string& old_name,
                                                 int new_directory_fd, const std::string& new_name) {
  return Fails(SystemCall::kRename) ? -1
                                    : real_.RenameNoReplaceAt(old_directory_fd, old_name, new_directory_fd, new_name);
}
int FaultInjectingSystemCalls::UnlinkAt(int directory_fd, const std::string& name) {
  return Fails(SystemCall::kUnlink) ? -1 : real_.UnlinkAt(directory_fd, name);
}
int FaultInjectingSystemCalls::ListDirectoryAt(int directory_fd, std::vector<std::string>& names) {
  return Fails(SystemCall::kListDirectory) ? -1 : real_.ListDirectoryAt(directory_fd, names);
}
int FaultInjectingSystemCalls::RemoveDirectoryAt(int directory_fd, const std::string& name) {
  return Fails(SystemCall::kUnlink) ? -1 : real_.RemoveDirectoryAt(directory_fd, name);
}

int FaultInjectingSystemCalls::MakeDirectoryAt(int directory_fd, const std::string& name, mode_t mode) {
  return Fails(SystemCall::kOpen) ? -1 : real_.MakeDirectoryAt(directory_fd, name, mode);
}
int FaultInjectingSystemCalls::FileSystemStatus(int fd, struct statvfs& status) {
  // The real call runs even when free space is faked, because the other fields must be filled in.
  // If it fails, its own errno reaches the caller.
  if (Fails(SystemCall::kFileSystemStatus) || real_.FileSystemStatus(fd, status) != 0) return -1;
  // The fields count fragments, not bytes, and the division rounds down: 10,000 bytes with
  // fragments of 4096 give 2. A fragment size of zero would divide by zero, so the real figures
  // then stay.
  if (free_space_ && status.f_frsize > 0) {
    status.f_bavail = static_cast<fsblkcnt_t>(*free_space_ / status.f_frsize);
    status.f_bfree = status.f_bavail;
  }
  return 0;
}

int FaultInjectingSystemCalls::FileSystemType(int fd, std::uint64_t& magic) {
  // The real call comes first, so a faked number cannot hide a real failure such as a bad
  // descriptor. It counts under the same kind as FileSystemStatus, so a plan for that kind may hit
  // either.
  if (Fails(SystemCall::kFileSystemStatus) || real_.FileSystemType(fd, magic) != 0) return -1;
  if (fake_magic_) magic = *fake_magic_;
  return 0;
}

int FaultInjectingSystemCalls::ReadMountTable(std::string& text) {
  if (Fails(SystemCall::kMountTable)) return -1;
  // An unset optional and an empty text mean different things: unset reads the real table, while
  // empty answers ENOENT and leaves the caller's text as it was.
  if (!fake_mount_table_) return real_.ReadMountTable(text);
  if (fake_mount_table_->empty()) {
    errno = ENOENT;
    return -1;
  }
  text = *fake_mount_table_;
  return 0;
}

}  // namespace platform
