#pragma once
// The system's status of an entry (struct stat) as the seam tells it.
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/host/entry_status.h"
#include "platform/host/posix/system_calls.h"

namespace platform {

// Read-only: no write permission bit set at all, tested on the mode itself so
// that it holds for root too.
inline bool IsReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

host::EntryStatus EntryStatusOf(const struct stat& status);

// PathStatus (stat(2), following links) told as the seam tells it; 0, or -1 with errno.
int PathEntryStatus(SystemCalls& calls, const std::string& path, host::EntryStatus& status);
// FileStatus of an open file.
int OpenFileEntryStatus(SystemCalls& calls, int fd, host::EntryStatus& status);
// StatusAt: the entry of `name` in the held directory itself, a link as a link.
int EntryStatusAt(SystemCalls& calls, int directory_fd, const std::string& name, host::EntryStatus& status);

}  // namespace platform
