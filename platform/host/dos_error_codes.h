#pragma once
// The DOS extended error numbers: what every failure of the host is told as,
// whatever the operating system said.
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
inline constexpr int kSharingBufferExceeded = 36;  // no locks to be had
inline constexpr int kDiskFull = 39;
inline constexpr int kFileExists = 80;
}  // namespace dos_error

// What a missing name means to the operation that met it: a missing file
// (open for input, delete, rename) or a missing directory (change directory,
// creating a file in a directory that is not there).
enum class Missing { kFile, kPath };

}  // namespace platform
