#include "platform/host/windows/error_map.h"

#include <windows.h>

namespace platform {

using host::Fault;

namespace {
// A user's quota used up; not in every set of headers.
constexpr unsigned long kDiskQuotaExceeded = 1295;
}  // namespace

Fault FaultForWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS: return Fault::kNone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:    // a name no directory can hold
    case ERROR_BAD_NETPATH:     // no such server
    case ERROR_BAD_NET_NAME:    // no such share
    case ERROR_DELETE_PENDING:  // the name goes once its last holder closes it
      return Fault::kMissing;
    case ERROR_DIRECTORY: return Fault::kNotDirectory;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANNOT_MAKE:
      return Fault::kNoAccess;
    case ERROR_WRITE_PROTECT: return Fault::kWriteProtected;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:  // a mapped view of it is open
      return Fault::kHeld;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Fault::kExists;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kDiskQuotaExceeded:
      return Fault::kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES: return Fault::kTooManyFiles;
    case ERROR_SHARING_BUFFER_EXCEEDED: return Fault::kNoLocks;
    case ERROR_GEN_FAILURE:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_SEEK:
    case ERROR_IO_DEVICE:
      return Fault::kDeviceError;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
      return Fault::kNotReady;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return Fault::kUnavailable;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_FILE_CORRUPT:
    case ERROR_DISK_CORRUPT:
      return Fault::kMediaError;
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
    case ERROR_UNRECOGNIZED_VOLUME:
      return Fault::kUnknownMedia;
    default: return Fault::kOther;
  }
}

host::Outcome LastErrorOutcome() {
  const DWORD error = ::GetLastError();
  // A call that failed without saying why is still a failure.
  if (error == ERROR_SUCCESS) return host::FailedWith(Fault::kOther, 0);
  return host::FailedWith(FaultForWindowsError(error), static_cast<int>(error));
}

}  // namespace platform
