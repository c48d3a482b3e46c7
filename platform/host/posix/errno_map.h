#pragma once
// The system's errors (errno) as the seam tells them.
#include "platform/host/host.h"

namespace platform {

// ENOENT kMissing, ENOTDIR kNotDirectory, EACCES/EPERM kNoAccess, EROFS
// kWriteProtected, ENOSPC/EDQUOT/EFBIG kDiskFull, EMFILE/ENFILE kTooManyFiles,
// EAGAIN kHeld (only a lock held by another program gives it), EEXIST
// kExists, EIO kDeviceError, ENOMEDIUM kNotReady, ENXIO/ENODEV kUnavailable,
// EBADMSG/EUCLEAN kMediaError, EMEDIUMTYPE kUnknownMedia, EXDEV kCrossDevice,
// anything else kOther (ELOOP too: only an open tells a link by it).
host::Fault FaultOfErrno(int error_number);
// The outcome of a call that failed with that errno.
inline host::Outcome FailedWithErrno(int error_number) {
  return host::FailedWith(FaultOfErrno(error_number), error_number);
}

}  // namespace platform
