/*
 * Declares the implementation of the Host interface for POSIX systems. Work starts with a held
 * directory: entries are then named by its handle and a single name, so a path replaced meanwhile
 * does not lead later calls elsewhere. Open turns such a name into a file handle for reading,
 * writing and flushing, and Close ends both kinds of handle. PathStatus and ListNamesAtPath take a
 * whole path instead. Apart from the reference to SystemCalls the object has no state.
 */
#pragma once
// The host on POSIX: handles are descriptors, every call goes through
// SystemCalls (so that a test can fail any of them), interrupted calls are
// retried and short transfers completed (complete_io), errno is told as a
// Fault (errno_map).
#include "platform/host/host.h"
#include "platform/host/posix/system_calls.h"

namespace platform {

class PosixHost : public host::Host {
 public:
  // Keeps a reference, not a copy: the SystemCalls object must outlive this one.
  explicit PosixHost(SystemCalls& calls = RealSystemCalls()) : calls_(calls) {}

  // `refused_link` is written on each call and is empty unless a link stopped the walk;
  // `directory` is set only on success.
  host::Outcome HoldDirectory(const std::string& host_path, host::Handle& directory,
                              std::string& refused_link) override;
  // An invalid handle is ignored, so a handle that was never filled may be passed.
  void Close(host::Handle handle) override;
  host::Outcome StatusAt(host::Handle directory, const std::string& name, host::EntryStatus& status) override;
  host::Outcome ListNames(host::Handle directory, std::vector<std::string>& names) override;
  // Entries that vanish between the listing and their status are left out; any other failure ends
  // the call.
  host::Outcome ListEntries(host::Handle directory, std::vector<host::ListedEntry>& entries) override;
  host::Outcome MakeDirectory(host::Handle directory, const std::string& name, unsigned permissions) override;
  host::Outcome HoldDirectoryAt(host::Handle directory, const std::string& name, host::Handle& held) override;
  bool OwnedByUser(host::Handle handle) override;
  host::Outcome RemoveEmptyDirectory(host::Handle directory, const std::string& name) override;
  host::Outcome FlushDirectory(host::Handle directory) override;
  host::Outcome FileSystemOf(host::Handle directory, host::FileSystemFacts& facts) override;
  host::Outcome PathStatus(const std::string& host_path, host::EntryStatus& status) override;
  host::Outcome ListNamesAtPath(const std::string& host_path, std::vector<std::string>& names) override;

  // `sharing` decides the lock only where `access` both reads and writes: kRead takes a shared
  // lock and kWrite an exclusive one, whatever was asked.
  host::Outcome Open(host::Handle directory, const std::string& name, host::Access access, host::Creation creation,
                     host::LockKind sharing, host::Handle& file, host::EntryStatus& status) override;
  host::Outcome FileStatus(host::Handle file, host::EntryStatus& status) override;
  // `got` is written only on success.
  host::Outcome ReadAt(host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer,
                       std::size_t& got) override;
  host::Outcome WriteAt(host::Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  host::Outcome Flush(host::Handle file) override;
  void StartWriteback(host::Handle file, std::int64_t offset, std::int64_t length) override;
  host::Outcome Truncate(host::Handle file, std::int64_t length) override;
  // Fails with kOwnerNotKept, as distinct from a system error, where the owner could not be taken
  // over.
  host::Outcome TakeOwnerAndPermissions(host::Handle file, host::Handle model) override;
  std::string OwnerText(host::Handle file) override;
  host::Outcome TakeDirectoryOwnerAndPermissions(host::Handle file, host::Handle directory) override;
  host::Outcome DiskRoomOf(host::Handle file, host::DiskRoom& room) override;

  // `file` is not used here: rename(2) works on names, whether or not the file is open.
  host::Outcome Replace(host::Handle file, host::Handle directory, const std::string& name,
                        host::Handle new_directory, const std::string& new_name) override;
  host::Outcome RenameNoReplace(host::Handle directory, const std::string& name, host::Handle new_directory,
                                const std::string& new_name) override;
  host::Outcome Delete(host::Handle directory, const std::string& name) override;
  bool IsHeld(host::Handle directory, const std::string& name) override;

  std::vector<host::DriveRoot> DriveRoots() override;
  host::Outcome CurrentDirectory(std::string& host_path) override;
  long ProcessNumber() override;

 private:
  SystemCalls& calls_;
};

}  // namespace platform
