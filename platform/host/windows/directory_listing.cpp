/*
 * Lists one directory through a wildcard search and turns each find record into a host entry. The
 * caller's vector is emptied first, so after a failure part-way it holds the entries read before
 * it.
 */
#include "platform/host/windows/directory_listing.h"

#include <windows.h>

#include "platform/host/windows/entry_status.h"
#include "platform/host/windows/error_map.h"
#include "platform/host/windows/wide_text.h"

namespace platform {

host::Outcome ListDirectory(const std::wstring& directory, std::vector<host::ListedEntry>& entries) {
  entries.clear();
  std::wstring pattern = directory;
  if (pattern.empty() || pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." or "..": empty, it lists nothing at all.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return host::Succeeded();
    return LastErrorOutcome();
  }
  // The opening call has already delivered the first entry, so the body runs before FindNextFileW.
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({HostNameFromWide(name), StatusOfFindData(found)});
  } while (::FindNextFileW(search, &found));
  // Read before FindClose, which could replace it.
  const DWORD ended = ::GetLastError();
  ::FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) return host::FailedWith(FaultForWindowsError(ended), static_cast<int>(ended));
  return host::Succeeded();
}

}  // namespace platform
