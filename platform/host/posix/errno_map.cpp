#include "platform/host/posix/errno_map.h"

#include <cerrno>

namespace platform {

host::Fault FaultOfErrno(int error_number) {
  using host::Fault;
  switch (error_number) {
    case 0: return Fault::kNone;
    case ENOENT: return Fault::kMissing;
    case ENOTDIR: return Fault::kNotDirectory;
    case EACCES: case EPERM: return Fault::kNoAccess;
    case EROFS: return Fault::kWriteProtected;
    // EFBIG: a write beyond the file-size limit (ulimit -f; SIGXFSZ ignored,
    // see ending_signals.h), which the file cannot grow past, as on a full disk.
    case ENOSPC: case EDQUOT: case EFBIG: return Fault::kDiskFull;
    case EMFILE: case ENFILE: return Fault::kTooManyFiles;
    // EBUSY: an SMB share's sharing violation, which the Linux client gives
    // for an open, rename or unlink of a file another machine holds.
    case EAGAIN: case EBUSY: return Fault::kHeld;
    case ENOLCK: return Fault::kNoLocks;
    case ESTALE: return Fault::kStale;
    case EEXIST: return Fault::kExists;
    case EIO: return Fault::kDeviceError;
    case ENOMEDIUM: return Fault::kNotReady;
    case ENXIO: case ENODEV: return Fault::kUnavailable;
    // A checksum that fails (EBADMSG, as the file systems report it) or a
    // corrupted file system (EUCLEAN): the medium cannot be read.
    case EBADMSG: case EUCLEAN: return Fault::kMediaError;
    case EMEDIUMTYPE: return Fault::kUnknownMedia;
    case EXDEV: return Fault::kCrossDevice;
    default: return Fault::kOther;
  }
}

}  // namespace platform
