#pragma once
// The room on the disk (statvfs) as the seam tells it.
#include "platform/host/disk_room.h"
#include "platform/host/posix/system_calls.h"

namespace platform {

// FileSystemStatus of the file system that holds the open file; 0, or -1 with errno.
int DiskRoomOf(SystemCalls& calls, int fd, host::DiskRoom& room);

}  // namespace platform
