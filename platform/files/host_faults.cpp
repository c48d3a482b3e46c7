/*
 * Turns a host fault into what the program reports: one switch gives the DOS error number, the
 * other the message text. The two are separate and group the faults differently, so a fault added
 * or moved has to be settled in both. Neither has a default label, which lets a compiler warn of
 * an enumerator left out; a fault that breaks out gets the general result after the switch.
 */
#include "platform/files/host_faults.h"

namespace platform {

int DosErrorForFault(host::Fault fault, Missing missing) {
  using host::Fault;
  switch (fault) {
    case Fault::kNone: return dos_error::kNone;
    // The one fault for which `missing` matters; for the others either value gives the same
    // result.
    case Fault::kMissing: return missing == Missing::kFile ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case Fault::kNotDirectory: return dos_error::kPathNotFound;
    case Fault::kIsLink: case Fault::kNoAccess: return dos_error::kAccessDenied;
    case Fault::kWriteProtected: return dos_error::kWriteProtected;
    case Fault::kHeld: return dos_error::kSharingViolation;
    case Fault::kExists: return dos_error::kFileExists;
    case Fault::kDiskFull: return dos_error::kDiskFull;
    case Fault::kTooManyFiles: return dos_error::kTooManyOpenFiles;
    case Fault::kNotReady: case Fault::kUnavailable: return dos_error::kDriveNotReady;
    case Fault::kMediaError: return dos_error::kDataError;
    case Fault::kUnknownMedia: return dos_error::kUnknownMedia;
    case Fault::kNoLocks: return dos_error::kSharingBufferExceeded;
    case Fault::kOwnerNotKept: return dos_error::kAccessDenied;
    // Stale and device faults end in the general number here but keep messages of their own below,
    // so the number alone does not tell them apart.
    case Fault::kStale: case Fault::kDeviceError: case Fault::kCrossDevice: case Fault::kOther: break;
  }
  return dos_error::kGeneralFailure;
}

const char* MessageForFault(host::Fault fault, Missing missing) {
  using host::Fault;
  switch (fault) {
    case Fault::kMissing: return missing == Missing::kFile ? "File not found" : "Path not found";
    case Fault::kNotDirectory: return "Path not found";
    case Fault::kIsLink: case Fault::kNoAccess: return "Path/File access error";
    case Fault::kWriteProtected: return "Permission denied";
    case Fault::kHeld: return "Permission denied";  // another program's lock or share mode
    case Fault::kExists: return "File already exists";
    case Fault::kDiskFull: return "Disk full";
    case Fault::kTooManyFiles: return "Too many files";
    case Fault::kDeviceError: return "Device I/O error";
    case Fault::kNotReady: return "Disk not ready";
    case Fault::kUnavailable: return "Device unavailable";
    case Fault::kMediaError: case Fault::kUnknownMedia: return "Disk-media error";
    case Fault::kNoLocks: return "Locks are not available on this file system";
    case Fault::kStale: return "Stale file handle";
    case Fault::kOwnerNotKept: return "Owner not kept";
    // Success has no text of its own and would read as the fallback, so the message is meaningful
    // only after a failure.
    case Fault::kNone: case Fault::kCrossDevice: case Fault::kOther: break;
  }
  return "Unprintable error";
}

}  // namespace platform
