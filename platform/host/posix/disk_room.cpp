/*
 * Turns the statvfs figures into a unit size and a count of units available to unprivileged users.
 */
#include "platform/host/posix/disk_room.h"

#include <sys/statvfs.h>

namespace platform {

int DiskRoomOf(SystemCalls& calls, int fd, host::DiskRoom& room) {
  struct statvfs status {};
  if (calls.FileSystemStatus(fd, status) != 0) return -1;
  // f_bavail counts in f_frsize units; f_bsize serves only where that is zero.
  room.unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
  room.free_units = status.f_bavail;
  return 0;
}

}  // namespace platform
