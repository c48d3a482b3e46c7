#pragma once
// What a fault of the host reads as to the program: its DOS extended error
// and the message of its fatal error.
#include "platform/host/dos_error_codes.h"
#include "platform/host/host.h"

namespace platform {

// kMissing is "File not found" (2) or "Path not found" (3) as `missing` says;
// kNotDirectory "Path not found" (3); kIsLink and kNoAccess "Path/File
// access error" (5); kWriteProtected "Permission denied" (19); kHeld
// "Permission denied" (32); kExists "File already exists" (80); kDiskFull
// "Disk full" (39); kTooManyFiles "Too many files" (4); kDeviceError "Device
// I/O error" (31); kNotReady "Disk not ready" (21); kUnavailable "Device
// unavailable" (21); kMediaError "Disk-media error" (23); kUnknownMedia
// "Disk-media error" (26); kNoLocks "Locks are not available on this file
// system" (36); kStale "Stale file handle" (31); kOwnerNotKept "Owner not
// kept" (5); kCrossDevice and kOther
// "Unprintable error" (31).
int DosErrorForFault(host::Fault fault, Missing missing);
const char* MessageForFault(host::Fault fault, Missing missing);

}  // namespace platform
