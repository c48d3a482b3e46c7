/*
 * Opens the entry for its attributes, takes the status from that handle and closes it whatever the
 * outcome.
 */
#include "platform/host/windows/name_status.h"

#include <windows.h>

#include "platform/host/windows/error_map.h"
#include "platform/host/windows/handle_status.h"

namespace platform {

host::Outcome StatusOfName(const std::wstring& path, Links links, host::EntryStatus& status) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;  // directories open too
  // Without this flag the system follows the link, so the status is the target's and a link whose
  // target is gone fails to open.
  if (links == Links::kAsThemselves) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrorOutcome();
  const host::Outcome outcome = StatusOfHandle(handle, status);
  ::CloseHandle(handle);
  return outcome;
}

}  // namespace platform
