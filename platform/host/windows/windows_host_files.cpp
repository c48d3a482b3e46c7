// The files of the Windows host: opened by one name in a held directory with
// DOS's sharing, read and written at offsets, flushed, cut, and given the
// owner and permissions of the file they replace.
#include <aclapi.h>

#include <algorithm>

#include "platform/host/windows/error_map.h"
#include "platform/host/windows/handle_status.h"
#include "platform/host/windows/name_status.h"
#include "platform/host/windows/open_rights.h"
#include "platform/host/windows/range_lock.h"
#include "platform/host/windows/windows_host.h"

namespace platform {
namespace {

// How often an open is made again when the name was renamed over or deleted
// between the open and the check; a name that keeps changing is busy.
constexpr int kOpenAttempts = 8;
// The most one ReadFile or WriteFile is asked to move.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

host::Outcome NotOpen() { return host::FailedWith(host::Fault::kOther, ERROR_INVALID_HANDLE); }

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

// Whether the name still names the file just opened.
bool StillNamed(const std::wstring& path, const host::EntryStatus& opened) {
  host::EntryStatus named;
  return !StatusOfName(path, Links::kAsThemselves, named).Failed() && named.identity == opened.identity;
}

}  // namespace

host::Outcome WindowsHost::Open(host::Handle directory, const std::string& name, host::Access access,
                                host::Creation creation, host::LockKind sharing, host::Handle& file,
                                host::EntryStatus& status) {
  std::wstring path;
  const host::Outcome named = PathIn(directory, name, path);
  if (named.Failed()) return named;
  const OpenRights rights = RightsFor(access, creation, sharing);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    HANDLE handle = ::CreateFileW(path.c_str(), rights.access, rights.sharing, nullptr, rights.disposition,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastErrorOutcome();
    host::EntryStatus opened;
    host::Outcome outcome = StatusOfHandle(handle, opened);
    if (!outcome.Failed() && opened.kind == host::EntryKind::kLink) {
      outcome = host::FailedWith(host::Fault::kIsLink, ERROR_CANT_ACCESS_FILE);
    }
    if (outcome.Failed()) {
      ::CloseHandle(handle);
      return outcome;
    }
    if (!StillNamed(path, opened)) {
      ::CloseHandle(handle);
      continue;
    }
    // Beside the share mode, the lock a node or ConfigTool across an SMB share sees.
    if (TakesRangeLock(access, sharing) && !LockWholeRange(handle, sharing == host::LockKind::kExclusive)) {
      const host::Outcome refused = LastErrorOutcome();
      // A file made by this open that another open took in this instant is deleted again.
      if (creation == host::Creation::kNew) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
      }
      ::CloseHandle(handle);
      return refused;
    }
    Opened entry;
    entry.handle = handle;
    entry.path = path;
    file = Register(std::move(entry));
    status = opened;
    return host::Succeeded();
  }
  return host::FailedWith(host::Fault::kHeld, ERROR_SHARING_VIOLATION);
}

host::Outcome WindowsHost::FileStatus(host::Handle file, host::EntryStatus& status) {
  HANDLE opened = HandleOf(file);
  if (opened == nullptr) return NotOpen();
  return StatusOfHandle(opened, status);
}

host::Outcome WindowsHost::ReadAt(host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer,
                                  std::size_t& got) {
  got = 0;
  HANDLE opened = FileOf(file);
  if (opened == nullptr) return NotOpen();
  if (offset < 0) return host::FailedWith(host::Fault::kOther, ERROR_NEGATIVE_SEEK);
  while (got < buffer.size()) {
    const DWORD asked = static_cast<DWORD>(std::min(buffer.size() - got, kMostPerCall));
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(got));
    DWORD moved = 0;
    if (!::ReadFile(opened, buffer.data() + got, asked, &moved, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return LastErrorOutcome();
    }
    if (moved == 0) break;  // the end of the file
    got += moved;
  }
  return host::Succeeded();
}

host::Outcome WindowsHost::WriteAt(host::Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  HANDLE opened = FileOf(file);
  if (opened == nullptr) return NotOpen();
  if (offset < 0) return host::FailedWith(host::Fault::kOther, ERROR_NEGATIVE_SEEK);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD asked = static_cast<DWORD>(std::min(bytes.size() - done, kMostPerCall));
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    DWORD moved = 0;
    if (!::WriteFile(opened, bytes.data() + done, asked, &moved, &at)) return LastErrorOutcome();
    // A disk file takes what it is given or fails; nothing taken is a device that does neither.
    if (moved == 0) return host::FailedWith(host::Fault::kDeviceError, ERROR_WRITE_FAULT);
    done += moved;
  }
  return host::Succeeded();
}

host::Outcome WindowsHost::Flush(host::Handle file) {
  HANDLE opened = FileOf(file);
  if (opened == nullptr) return NotOpen();
  if (!::FlushFileBuffers(opened)) return LastErrorOutcome();
  return host::Succeeded();
}

// Windows has no call that starts a range on its way and returns: the final
// flush sends all of it.
void WindowsHost::StartWriteback(host::Handle, std::int64_t, std::int64_t) {}

host::Outcome WindowsHost::Truncate(host::Handle file, std::int64_t length) {
  HANDLE opened = FileOf(file);
  if (opened == nullptr) return NotOpen();
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!::SetFileInformationByHandle(opened, FileEndOfFileInfo, &end, sizeof end)) return LastErrorOutcome();
  return host::Succeeded();
}

host::Outcome WindowsHost::TakeOwnerAndPermissions(host::Handle file, host::Handle model) {
  const std::optional<Opened> target = Find(file);
  const std::optional<Opened> source = Find(model);
  if (!target || !source) return NotOpen();
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = ::GetSecurityInfo(source->handle, SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                  nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return host::FailedWith(FaultForWindowsError(error), static_cast<int>(error));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  // The open handle may not change the permissions; a second one on the
  // same file may (these rights are no part of any share mode).
  HANDLE writable = ::ReOpenFile(target->handle, READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (writable == INVALID_HANDLE_VALUE) {
    writable = ::ReOpenFile(target->handle, READ_CONTROL | WRITE_DAC,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  }
  if (writable == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
  } else {
    // The owner only where the system lets this user give it away.
    ::SetSecurityInfo(writable, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr, nullptr);
    const SECURITY_INFORMATION inheritance = (control & SE_DACL_PROTECTED) != 0
                                                 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                 : UNPROTECTED_DACL_SECURITY_INFORMATION;
    error = ::SetSecurityInfo(writable, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | inheritance, nullptr, nullptr,
                              dacl, nullptr);
    ::CloseHandle(writable);
  }
  ::LocalFree(descriptor);
  if (error != ERROR_SUCCESS) return host::FailedWith(FaultForWindowsError(error), static_cast<int>(error));
  return host::Succeeded();
}

host::Outcome WindowsHost::DiskRoomOf(host::Handle file, host::DiskRoom& room) {
  const std::optional<Opened> opened = Find(file);
  if (!opened) return NotOpen();
  std::wstring volume(opened->path.size() + 2, L'\0');
  if (!::GetVolumePathNameW(opened->path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
    return LastErrorOutcome();
  }
  volume.resize(wcslen(volume.c_str()));
  ULARGE_INTEGER free_to_caller{}, total{}, free_total{};
  if (!::GetDiskFreeSpaceExW(volume.c_str(), &free_to_caller, &total, &free_total)) return LastErrorOutcome();
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
  room = {};
  if (::GetDiskFreeSpaceW(volume.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters) &&
      sectors_per_cluster != 0 && bytes_per_sector != 0) {
    room.unit = std::uint64_t{sectors_per_cluster} * bytes_per_sector;
    // What this user may still fill: a quota counts, the clusters others may not use do not.
    room.free_units = free_to_caller.QuadPart / room.unit;
  }
  return host::Succeeded();
}

}  // namespace platform
