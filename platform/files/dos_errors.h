#pragma once
// How a failed system call reads to the program: the message of its fatal
// error and the DOS extended error number that the drive check asks for.
#include <string>

namespace platform {

namespace dos_error {
inline constexpr int kNone = 0;
// The services' own refusals (a bad file number or mode, a bad record number).
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteProtected = 19;
inline constexpr int kDriveNotReady = 21;
inline constexpr int kDataError = 23;  // a sector read back wrong (bad CRC)
inline constexpr int kUnknownMedia = 26;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kDiskFull = 39;
inline constexpr int kFileExists = 80;
}  // namespace dos_error

// What a missing name means to the operation that met it: a missing file
// (open for input, delete, rename) or a missing directory (change directory,
// creating a file in a directory that is not there).
enum class Missing { kFile, kPath };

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
// The fatal message for a DOS extended error number (32 is the sharing
// violation, "Permission denied").
const char* MessageForDosError(int dos_error);

// Throw the FatalError with the message, carrying the DOS error. (The file
// services keep the last one: FileServices::LastDosError.)
[[noreturn]] void FailWithDosError(int dos_error);
[[noreturn]] void FailWithErrno(int error_number, Missing missing);
// A failure that has a message of its own ("Bad record number", "Bad file
// number"): the DOS error recorded beside it is `dos_error`.
[[noreturn]] void FailWithMessage(const char* message, int dos_error);
[[noreturn]] void FailWithMessage(const std::string& message, int dos_error);

}  // namespace platform
