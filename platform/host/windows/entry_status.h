#pragma once
// What Windows tells of an entry, as the seam's status: from an open handle
// (all of it, identity included) or from a directory listing (what a listing
// carries: no identity, and the links left at one).
#include <windows.h>

#include "platform/host/entry_status.h"

namespace platform {

// Whether a reparse point redirects its name elsewhere (a symbolic link, a
// junction, a mount point): a link to the host. Reparse points that only
// store data elsewhere (deduplication, files kept in the cloud) are what they
// hold. Without a tag to tell, a reparse point is taken for a link.
bool IsLinkReparse(DWORD attributes, DWORD reparse_tag);

// The seam's status of an open handle's entry: `info` from
// GetFileInformationByHandle, `change_time` the entry's last change (0 where
// the system gave none), `disk_file` whether the handle is a file or
// directory on a disk (not a device or pipe).
host::EntryStatus StatusOfHandleInfo(const BY_HANDLE_FILE_INFORMATION& info, DWORD reparse_tag,
                                     LONGLONG change_time, bool disk_file);

host::EntryStatus StatusOfFindData(const WIN32_FIND_DATAW& found);

// A file time (100 ns since 1601) as seconds and nanoseconds since 1970.
void UnixTimeOf(ULONGLONG file_time, std::int64_t& seconds, std::int64_t& nanoseconds);

}  // namespace platform
