/*
 * Raises the fatal errors of the file layer, pairing a message with a DOS error number. A caller
 * may give a number, a host fault or a message of its own; each way ends in the string form of
 * FailWithMessage, which throws the FatalError and stores nothing. A number without a case reads
 * "Unprintable error".
 */
#include "platform/files/dos_errors.h"

#include "platform/core/fatal_error.h"
#include "platform/files/host_faults.h"

namespace platform {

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
    case dos_error::kSharingBufferExceeded: return "Locks are not available on this file system";
    case dos_error::kDiskFull: return "Disk full";
    case dos_error::kFileExists: return "File already exists";
    default: return "Unprintable error";
  }
}

void FailWithDosError(int dos_error) { FailWithMessage(MessageForDosError(dos_error), dos_error); }

// Message and number are both looked up from the fault, with the same `missing`, so the text does
// not pass through MessageForDosError.
void FailWithFault(host::Fault fault, Missing missing) {
  FailWithMessage(MessageForFault(fault, missing), DosErrorForFault(fault, missing));
}

// Without the explicit std::string this overload would call itself.
void FailWithMessage(const char* message, int dos_error) { FailWithMessage(std::string(message), dos_error); }

void FailWithMessage(const std::string& message, int dos_error) { throw FatalError(message, dos_error); }

}  // namespace platform
