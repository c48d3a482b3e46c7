#pragma once
// The host on Windows: held directories are handles on every directory of
// their path (directory_walk.h), a name in one is reached as that path and
// the name, never through a reparse point, and files are opened with the
// share modes that are DOS's sharing (open_rights.h).
#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace platform {

class WindowsHost : public host::Host {
 public:
  WindowsHost() = default;
  ~WindowsHost() override;
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;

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
  // Windows' files have no owner the game's nodes depend on: empty.
  std::string OwnerText(host::Handle) override { return ""; }
  // A new file inherits its folder's access rules already.
  host::Outcome TakeDirectoryOwnerAndPermissions(host::Handle, host::Handle) override { return host::Succeeded(); }
  host::Outcome DiskRoomOf(host::Handle file, host::DiskRoom& room) override;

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
  // What a handle of the seam stands for.
  struct Opened {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool directory = false;
    std::wstring path;            // verbatim: the directory, or the file as it was opened
    std::vector<HANDLE> on_the_way;  // a directory's parents, held with it
  };

  // A handle's value is the table's own count, never the system's handle:
  // a value is never given twice, so one the host has closed by itself (see
  // Replace) stays closed however the system reuses its handles.
  host::Handle Register(Opened opened);
  std::optional<Opened> Find(host::Handle handle) const;
  // The open file behind a handle, without copying its path; null where it is none.
  HANDLE FileOf(host::Handle handle) const;
  // The same for an open file or a held directory.
  HANDLE HandleOf(host::Handle handle) const;
  // The verbatim path of `name` in a held directory; a failure where the
  // handle is no held directory or the name none a directory can hold.
  host::Outcome PathIn(host::Handle directory, const std::string& name, std::wstring& path) const;
  // Closes this host's own opens of the file `path` names, all but `kept`,
  // and takes them from the table: a later Close of them does nothing.
  void CloseOwnOpensOf(const std::wstring& path, host::Handle kept);

  mutable std::mutex mutex_;
  std::map<std::int64_t, Opened> opened_;
  std::int64_t next_value_ = 0;
};

}  // namespace platform
