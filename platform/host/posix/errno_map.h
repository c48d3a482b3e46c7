#pragma once
// The system's errors (errno) as DOS tells them.
#include "platform/host/dos_error_codes.h"

namespace platform {

// The fatal message for an errno: ENOENT "File not found" or "Path not found"
// as `missing` says, ENOTDIR "Path not found", EACCES/EPERM "Path/File access
// error", EROFS "Permission denied", ENOSPC/EDQUOT "Disk full", EMFILE/ENFILE
// "Too many files", EIO "Device I/O error", EEXIST "File already exists",
// ENOMEDIUM "Disk not ready", ENXIO/ENODEV "Device unavailable", the media
// errors EBADMSG/EUCLEAN/EMEDIUMTYPE "Disk-media error", anything else
// "Unprintable error".
const char* MessageForErrno(int error_number, Missing missing);
// The DOS extended error number for the same errno.
int DosErrorForErrno(int error_number, Missing missing);
}  // namespace platform
