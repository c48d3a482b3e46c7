#pragma once
// A test double of the host: a real host, except that chosen calls fail with
// a chosen fault, the disk's room can be faked, and every call is counted,
// so a test can fail each step of an operation in turn.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/host/host.h"

namespace platform {

// The calls by kind. StatusAt and PathStatus are kStatus; ListNames,
// ListEntries and ListNamesAtPath kList; Replace and RenameNoReplace kRename;
// both owner takings kTakeOwnerAndPermissions; HoldDirectory and
// HoldDirectoryAt kHoldDirectory; OwnedByUser kFileStatus (failed, it
// answers false); Delete and RemoveEmptyDirectory kDelete.
enum class HostCall {
  kHoldDirectory, kClose, kStatus, kList, kMakeDirectory, kFlushDirectory,
  kOpen, kFileStatus, kRead, kWrite, kFlush, kStartWriteback, kTruncate,
  kTakeOwnerAndPermissions, kDiskRoom, kRename, kDelete, kIsHeld, kCurrentDirectory, kFileSystem,
};
inline constexpr int kHostCallKinds = 20;

class FaultInjectingHost : public host::Host {
 public:
  // Over the running system's host.
  FaultInjectingHost();
  explicit FaultInjectingHost(host::Host& real) : real_(real) {}

  // The k-th call from now (1 = the next one), counting every call or only
  // those of `kind`, fails with `fault`; with `times` > 1 so do the calls of
  // the same count after it (a disk that stays full). A failed call does
  // nothing: a Close still closes (as close(2) does on Linux), a
  // StartWriteback starts nothing, an IsHeld answers true for kHeld and
  // false for any other fault.
  void FailCall(int k, host::Fault fault, std::optional<HostCall> kind = std::nullopt, int times = 1);
  // Every later call of `kind` fails with `fault`.
  void FailEvery(HostCall kind, host::Fault fault);
  // A Replace planned to fail first deletes the name it was to replace, as
  // the Linux SMB client does before it gives up (it unlinks the target and
  // tries the rename again).
  void RemoveTargetWhenReplaceFails(bool remove = true) { replace_removes_target_ = remove; }
  // The directory's file system is told as this (nothing: what it really is).
  void FakeFileSystem(std::optional<host::FileSystemFacts> facts) { file_system_ = std::move(facts); }
  // Before the k-th call from now (counting every call), `action` runs once:
  // another program's step in the instant between two of this one's.
  void BeforeCall(int k, std::function<void()> action) {
    interleaved_at_ = total_ + k;
    interleaved_ = std::move(action);
  }
  // Once the k-th call of `kind` from now has been made, `action` runs once
  // before the next call of any kind: another program's step right after
  // that call.
  void AfterCall(HostCall kind, int k, std::function<void()> action) {
    after_kind_ = kind;
    after_at_ = Calls(kind) + k;
    after_ = std::move(action);
  }
  // Forget the planned failures.
  void ClearFailures();
  // The disk's room reports this many bytes free for every program
  // (nothing: what the disk really has).
  void FakeFreeSpace(std::optional<std::uint64_t> bytes) { free_space_ = bytes; }

  // Calls made since construction, in all or of one kind (failed ones included).
  int Calls() const { return total_; }
  int Calls(HostCall kind) const { return counts_[static_cast<int>(kind)]; }

  host::Outcome HoldDirectory(const std::string& host_path, host::Handle& directory,
                              std::string& refused_link) override;
  void Close(host::Handle handle) override;
  host::Outcome StatusAt(host::Handle directory, const std::string& name, host::EntryStatus& status) override;
  host::Outcome ListNames(host::Handle directory, std::vector<std::string>& names) override;
  host::Outcome ListEntries(host::Handle directory, std::vector<host::ListedEntry>& entries) override;
  host::Outcome MakeDirectory(host::Handle directory, const std::string& name, unsigned permissions) override;
  host::Outcome HoldDirectoryAt(host::Handle directory, const std::string& name, host::Handle& held) override;
  bool OwnedByUser(host::Handle handle) override;
  host::Outcome RemoveEmptyDirectory(host::Handle directory, const std::string& name) override;
  host::Outcome FlushDirectory(host::Handle directory) override;
  host::Outcome FileSystemOf(host::Handle directory, host::FileSystemFacts& facts) override;
  host::Outcome PathStatus(const std::string& host_path, host::EntryStatus& status) override;
  host::Outcome ListNamesAtPath(const std::string& host_path, std::vector<std::string>& names) override;
  host::Outcome Open(host::Handle directory, const std::string& name, host::Access access, host::Creation creation,
                     host::LockKind sharing, host::Handle& file, host::EntryStatus& status) override;
  host::Outcome FileStatus(host::Handle file, host::EntryStatus& status) override;
  host::Outcome ReadAt(host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer,
                       std::size_t& got) override;
  host::Outcome WriteAt(host::Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  host::Outcome Flush(host::Handle file) override;
  void StartWriteback(host::Handle file, std::int64_t offset, std::int64_t length) override;
  host::Outcome Truncate(host::Handle file, std::int64_t length) override;
  host::Outcome TakeOwnerAndPermissions(host::Handle file, host::Handle model) override;
  std::string OwnerText(host::Handle file) override { return real_.OwnerText(file); }
  host::Outcome TakeDirectoryOwnerAndPermissions(host::Handle file, host::Handle directory) override;
  host::Outcome DiskRoomOf(host::Handle file, host::DiskRoom& room) override;
  host::Outcome Replace(host::Handle file, host::Handle directory, const std::string& name,
                        host::Handle new_directory, const std::string& new_name) override;
  host::Outcome RenameNoReplace(host::Handle directory, const std::string& name, host::Handle new_directory,
                                const std::string& new_name) override;
  host::Outcome Delete(host::Handle directory, const std::string& name) override;
  bool IsHeld(host::Handle directory, const std::string& name) override;
  std::vector<host::DriveRoot> DriveRoots() override { return real_.DriveRoots(); }
  host::Outcome CurrentDirectory(std::string& host_path) override;
  long ProcessNumber() override { return real_.ProcessNumber(); }

 private:
  struct Plan {
    std::optional<HostCall> kind;
    int from = 0;   // the count (overall or of the kind) at which failing starts
    int until = 0;  // the last count that fails; -1: no end
    host::Fault fault = host::Fault::kNone;
  };
  // Counts the call; the planned fault where it is to fail, else kNone.
  host::Fault Fails(HostCall kind);

  host::Host& real_;
  std::vector<Plan> plans_;
  int counts_[kHostCallKinds] = {};
  int total_ = 0;
  std::optional<std::uint64_t> free_space_;
  bool replace_removes_target_ = false;
  std::optional<host::FileSystemFacts> file_system_;
  int interleaved_at_ = 0;
  std::function<void()> interleaved_;
  HostCall after_kind_ = HostCall::kClose;
  int after_at_ = 0;
  std::function<void()> after_;
};

}  // namespace platform
