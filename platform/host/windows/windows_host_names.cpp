// The names of the Windows host: the atomic replace of a file still open,
// the rename that never replaces, the delete of a name (never of what a link
// leads to) and the test whether anyone holds a file.
#include <cstring>

#include "platform/host/windows/error_map.h"
#include "platform/host/windows/handle_status.h"
#include "platform/host/windows/name_status.h"
#include "platform/host/windows/range_lock.h"
#include "platform/host/windows/windows_host.h"

namespace platform {
namespace {

// The classes and flags of Windows 10's renames and deletes that take effect
// at once, even over or on a name others hold open (where they share
// deleting); the headers give them only for some versions.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;

struct DispositionEx {
  DWORD flags;
};

host::Outcome NotOpen() { return host::FailedWith(host::Fault::kOther, ERROR_INVALID_HANDLE); }

// A rename or delete refused: by another program's open of `path` (then it
// is held), or by the permissions. Most refusals are of opens that do not
// share deleting; the rename that needs the name it replaces unopened is
// refused by any open that reads, writes or deletes (`by_any_open`).
host::Outcome RefusedAt(const std::wstring& path, bool by_any_open = false) {
  const host::Outcome refused = LastErrorOutcome();
  if (refused.fault != host::Fault::kNoAccess) return refused;
  const DWORD sharing = by_any_open ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE probe = ::CreateFileW(path.c_str(), DELETE, sharing, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    return refused;
  }
  if (::GetLastError() == ERROR_SHARING_VIOLATION) return host::FailedWith(host::Fault::kHeld, ERROR_SHARING_VIOLATION);
  return refused;
}

// Whether a rename with POSIX semantics failed for want of them (an older
// Windows, FAT, exFAT, many shares, wine), not because it was refused.
bool LacksPosixRenames(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
         error == ERROR_CALL_NOT_IMPLEMENTED;
}

bool RenameByHandle(HANDLE file, const std::wstring& new_path, bool posix_semantics) {
  const std::size_t name_bytes = new_path.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  if (posix_semantics) {
    rename->Flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  } else {
    rename->ReplaceIfExists = TRUE;
  }
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename->FileName, new_path.data(), name_bytes);
  return ::SetFileInformationByHandle(file, posix_semantics ? kFileRenameInfoEx : FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())) != FALSE;
}

}  // namespace

host::Outcome WindowsHost::Replace(host::Handle file, host::Handle directory, const std::string& name,
                                   host::Handle new_directory, const std::string& new_name) {
  std::wstring path, new_path;
  host::Outcome named = PathIn(directory, name, path);
  if (!named.Failed()) named = PathIn(new_directory, new_name, new_path);
  if (named.Failed()) return named;
  if (!file.Valid()) {
    // No open file: the one file takes another case of its own name, which
    // replaces nothing else.
    if (!::MoveFileExW(path.c_str(), new_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return RefusedAt(path);
    }
    return host::Succeeded();
  }
  const std::optional<Opened> opened = Find(file);
  if (!opened || opened->directory) return NotOpen();
  // The open file itself takes the name, so that no other file can be
  // renamed in its place meanwhile: where the volume allows it (NTFS on
  // Windows 10) even while the file it replaces is held open by whoever
  // shares deleting.
  if (!RenameByHandle(opened->handle, new_path, true)) {
    if (!LacksPosixRenames(::GetLastError())) return RefusedAt(new_path);
    // Elsewhere the rename is refused while any open holds the file it
    // replaces, this process's own included: ConfigTool's opens of it are
    // closed first, and stay closed (its caller closes them next anyway).
    // A node that opens the old file in that instant makes the rename fail,
    // and the old file stands as it was; its name is never left missing.
    CloseOwnOpensOf(new_path, file);
    if (!RenameByHandle(opened->handle, new_path, false)) return RefusedAt(new_path, true);
  }
  std::lock_guard lock(mutex_);
  const auto found = opened_.find(file.value);
  if (found != opened_.end()) found->second.path = new_path;
  return host::Succeeded();
}

void WindowsHost::CloseOwnOpensOf(const std::wstring& path, host::Handle kept) {
  host::EntryStatus named, own;
  if (StatusOfName(path, Links::kAsThemselves, named).Failed() || named.kind != host::EntryKind::kFile) return;
  std::vector<HANDLE> closing;
  {
    std::lock_guard lock(mutex_);
    // A new case of the kept file's own name replaces nothing.
    const auto kept_entry = opened_.find(kept.value);
    if (kept_entry != opened_.end() && !StatusOfHandle(kept_entry->second.handle, own).Failed() &&
        own.identity == named.identity) {
      return;
    }
    for (auto entry = opened_.begin(); entry != opened_.end();) {
      host::EntryStatus status;
      const bool same = entry->first != kept.value && !entry->second.directory &&
                        !StatusOfHandle(entry->second.handle, status).Failed() && status.identity == named.identity;
      if (same) {
        closing.push_back(entry->second.handle);
        entry = opened_.erase(entry);
      } else {
        ++entry;
      }
    }
  }
  for (HANDLE handle : closing) ::CloseHandle(handle);
}

host::Outcome WindowsHost::RenameNoReplace(host::Handle directory, const std::string& name, host::Handle new_directory,
                                           const std::string& new_name) {
  std::wstring path, new_path;
  host::Outcome named = PathIn(directory, name, path);
  if (!named.Failed()) named = PathIn(new_directory, new_name, new_path);
  if (named.Failed()) return named;
  // Without MOVEFILE_REPLACE_EXISTING a taken name fails; without
  // MOVEFILE_COPY_ALLOWED nothing is copied to another volume. A link is
  // renamed as itself.
  if (!::MoveFileExW(path.c_str(), new_path.c_str(), MOVEFILE_WRITE_THROUGH)) return RefusedAt(path);
  return host::Succeeded();
}

host::Outcome WindowsHost::Delete(host::Handle directory, const std::string& name) {
  std::wstring path;
  const host::Outcome named = PathIn(directory, name, path);
  if (named.Failed()) return named;
  HANDLE handle = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorOutcome();
  host::EntryStatus status;
  host::Outcome outcome = StatusOfHandle(handle, status);
  // A directory is no file to delete (DOS refuses it so); a link to one is.
  if (!outcome.Failed() && status.kind == host::EntryKind::kDirectory) {
    outcome = host::FailedWith(host::Fault::kNoAccess, ERROR_ACCESS_DENIED);
  }
  if (!outcome.Failed()) {
    // The name goes at once where the volume allows it, else when the last
    // open of the file closes.
    DispositionEx at_once{kDispositionDelete | kDispositionPosixSemantics};
    if (!::SetFileInformationByHandle(handle, kFileDispositionInfoEx, &at_once, sizeof at_once)) {
      FILE_DISPOSITION_INFO on_close{TRUE};
      if (!::SetFileInformationByHandle(handle, FileDispositionInfo, &on_close, sizeof on_close)) {
        outcome = LastErrorOutcome();
      }
    }
  }
  ::CloseHandle(handle);
  return outcome;
}

bool WindowsHost::IsHeld(host::Handle directory, const std::string& name) {
  std::wstring path;
  if (PathIn(directory, name, path).Failed()) return false;
  // Reading the data counts against every other open's share mode, and
  // sharing nothing conflicts with every open that reads, writes or deletes.
  HANDLE probe = ::CreateFileW(path.c_str(), FILE_READ_DATA | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    // No open here; a lock taken across an SMB share (a POSIX lock on the
    // server, a Linux client's lock) still holds the range.
    const bool locked = !LockWholeRange(probe, true) && ::GetLastError() == ERROR_LOCK_VIOLATION;
    if (!locked) UnlockWholeRange(probe);
    ::CloseHandle(probe);
    return locked;
  }
  if (::GetLastError() != ERROR_SHARING_VIOLATION) return false;
  host::EntryStatus status;
  return !StatusOfName(path, Links::kAsThemselves, status).Failed() && status.kind == host::EntryKind::kFile;
}

}  // namespace platform
