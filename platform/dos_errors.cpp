/*
 * Turns errno values into DOS extended error numbers and into the messages of a fatal error, and
 * raises failures that carry both. The errno switches for number and message stand apart, so an
 * errno can have a text of its own while its number is a general one. The throwing functions meet
 * in the string form of FailWithMessage, which stores the number in last_dos_error before it
 * throws; LastDosError reads that one process-wide value, which a success does not clear by
 * itself.
 */
#include "platform/dos_errors.h"

#include <cerrno>

#include "platform/fatal_error.h"

namespace platform {
namespace {
int last_dos_error = 0;
}

// ENOENT alone cannot tell a missing file from a missing directory, so the caller says through
// `missing` which of them it looked for. The other cases ignore it.
int DosErrorForErrno(int error_number, Missing missing) {
  switch (error_number) {
    case 0: return dos_error::kNone;
    case ENOENT: return missing == Missing::kFile ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR: return dos_error::kPathNotFound;
    case EACCES: case EPERM: return dos_error::kAccessDenied;
    case EROFS: return dos_error::kWriteProtected;
    case ENOSPC: case EDQUOT: return dos_error::kDiskFull;
    case EMFILE: case ENFILE: return dos_error::kTooManyOpenFiles;
    case EAGAIN: return dos_error::kSharingViolation;
    case EEXIST: return dos_error::kFileExists;
    case ENOMEDIUM: case ENXIO: case ENODEV: return dos_error::kDriveNotReady;
    // A checksum that fails (EBADMSG, as the file systems report it) or a
    // corrupted file system (EUCLEAN): the medium cannot be read.
    case EBADMSG: case EUCLEAN: return dos_error::kDataError;
    case EMEDIUMTYPE: return dos_error::kUnknownMedia;
    default: return dos_error::kGeneralFailure;
  }
}

// EROFS and EAGAIN read the same here; the number thrown beside the message keeps them apart, as
// kWriteProtected and kSharingViolation.
const char* MessageForErrno(int error_number, Missing missing) {
  switch (error_number) {
    case ENOENT: return missing == Missing::kFile ? "File not found" : "Path not found";
    case ENOTDIR: return "Path not found";
    case EACCES: case EPERM: return "Path/File access error";
    case EROFS: return "Permission denied";
    case ENOSPC: case EDQUOT: return "Disk full";
    case EMFILE: case ENFILE: return "Too many files";
    case EIO: return "Device I/O error";
    case EEXIST: return "File already exists";
    case EAGAIN: return "Permission denied";  // only a lock held by another program gives it
    case ENOMEDIUM: return "Disk not ready";
    case ENXIO: case ENODEV: return "Device unavailable";
    case EBADMSG: case EUCLEAN: case EMEDIUMTYPE: return "Disk-media error";
    default: return "Unprintable error";
  }
}

// Works from the number alone and so can be coarser than MessageForErrno: EIO becomes
// kGeneralFailure, which reads "Unprintable error" here but "Device I/O error" there.
const char* MessageForDosError(int dos_error) {
  switch (dos_error) {
    case dos_error::kFileNotFound: return "File not found";
    case dos_error::kPathNotFound: return "Path not found";
    case dos_error::kTooManyOpenFiles: return "Too many files";
    case dos_error::kAccessDenied: return "Path/File access error";
    case dos_error::kInvalidDrive: return "Device unavailable";
    case dos_error::kWriteProtected: return "Permission denied";
    case dos_error::kDriveNotReady: return "Disk not ready";
    case dos_error::kDataError: case dos_error::kUnknownMedia: return "Disk-media error";
    case dos_error::kSharingViolation: return "Permission denied";
    case dos_error::kDiskFull: return "Disk full";
    case dos_error::kFileExists: return "File already exists";
    default: return "Unprintable error";
  }
}

void SetLastDosError(int dos_error) { last_dos_error = dos_error; }
int LastDosError() { return last_dos_error; }

void FailWithDosError(int dos_error) { FailWithMessage(MessageForDosError(dos_error), dos_error); }

void FailWithErrno(int error_number, Missing missing) {
  FailWithMessage(MessageForErrno(error_number, missing), DosErrorForErrno(error_number, missing));
}

// The explicit std::string selects the other overload; passing `message` on as it is would make
// this function call itself.
void FailWithMessage(const char* message, int dos_error) { FailWithMessage(std::string(message), dos_error); }

void FailWithMessage(const std::string& message, int dos_error) {
  SetLastDosError(dos_error);
  throw FatalError(message, dos_error);
}

}  // namespace platform
