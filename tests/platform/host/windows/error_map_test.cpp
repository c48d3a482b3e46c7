// Windows' error codes as the faults the file services decide on.
#include "platform/host/windows/error_map.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using platform::host::Fault;

// Runs a table of codes through FaultForWindowsError and compares each result with the fault
// beside it. Several codes share one fault: ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION and
// ERROR_USER_MAPPED_FILE must all give kHeld. A code such as ERROR_NOT_SAME_DEVICE must come out
// as kOther, not as kNone, which is kept for ERROR_SUCCESS.
TEST(WindowsErrorMap, EachCodeGivesItsFault) {
  struct Case {
    unsigned long error;
    Fault fault;
  };
  const Case cases[] = {
      {ERROR_SUCCESS, Fault::kNone},
      {ERROR_FILE_NOT_FOUND, Fault::kMissing},
      {ERROR_PATH_NOT_FOUND, Fault::kMissing},
      {ERROR_INVALID_NAME, Fault::kMissing},
      {ERROR_BAD_NETPATH, Fault::kMissing},
      {ERROR_BAD_NET_NAME, Fault::kMissing},
      {ERROR_DELETE_PENDING, Fault::kMissing},
      {ERROR_DIRECTORY, Fault::kNotDirectory},
      {ERROR_ACCESS_DENIED, Fault::kNoAccess},
      {ERROR_PRIVILEGE_NOT_HELD, Fault::kNoAccess},
      {ERROR_WRITE_PROTECT, Fault::kWriteProtected},
      {ERROR_SHARING_VIOLATION, Fault::kHeld},
      {ERROR_LOCK_VIOLATION, Fault::kHeld},
      {ERROR_USER_MAPPED_FILE, Fault::kHeld},
      {ERROR_FILE_EXISTS, Fault::kExists},
      {ERROR_ALREADY_EXISTS, Fault::kExists},
      {ERROR_DISK_FULL, Fault::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, Fault::kDiskFull},
      {1295, Fault::kDiskFull},  // the user's quota used up
      {ERROR_TOO_MANY_OPEN_FILES, Fault::kTooManyFiles},
      {ERROR_GEN_FAILURE, Fault::kDeviceError},
      {ERROR_WRITE_FAULT, Fault::kDeviceError},
      {ERROR_READ_FAULT, Fault::kDeviceError},
      {ERROR_IO_DEVICE, Fault::kDeviceError},
      {ERROR_NOT_READY, Fault::kNotReady},
      {ERROR_NO_MEDIA_IN_DRIVE, Fault::kNotReady},
      {ERROR_INVALID_DRIVE, Fault::kUnavailable},
      {ERROR_DEV_NOT_EXIST, Fault::kUnavailable},
      {ERROR_NETNAME_DELETED, Fault::kUnavailable},
      {ERROR_CRC, Fault::kMediaError},
      {ERROR_SECTOR_NOT_FOUND, Fault::kMediaError},
      {ERROR_FILE_CORRUPT, Fault::kMediaError},
      {ERROR_DISK_CORRUPT, Fault::kMediaError},
      {ERROR_NOT_DOS_DISK, Fault::kUnknownMedia},
      {ERROR_UNRECOGNIZED_MEDIA, Fault::kUnknownMedia},
      {ERROR_INVALID_PARAMETER, Fault::kOther},
      {ERROR_NOT_SAME_DEVICE, Fault::kOther},
      {ERROR_CANT_RESOLVE_FILENAME, Fault::kOther},
  };
  for (const Case& c : cases) {
    // EXPECT lets the loop go on after a mismatch, and the printed code tells which row failed.
    EXPECT_EQ(platform::FaultForWindowsError(c.error), c.fault) << "error " << c.error;
  }
}

// LastErrorOutcome takes no argument and reads the thread's last error, so SetLastError must come
// directly before it: another Windows call in between could overwrite the value.
TEST(WindowsErrorMap, LastErrorKeepsTheCodeForTheReport) {
  ::SetLastError(ERROR_SHARING_VIOLATION);
  // Kept in a variable so that both checks see the same outcome, whatever happens to the last
  // error meanwhile.
  const platform::host::Outcome held = platform::LastErrorOutcome();
  EXPECT_EQ(held.fault, Fault::kHeld);
  // The fault alone loses detail, since a lock violation gives kHeld too; the code keeps the two
  // apart.
  EXPECT_EQ(held.system_code, ERROR_SHARING_VIOLATION);
  // A call that failed without saying why still failed.
  ::SetLastError(ERROR_SUCCESS);
  // The table maps ERROR_SUCCESS to kNone, so LastErrorOutcome cannot pass that result on
  // unchanged.
  EXPECT_TRUE(platform::LastErrorOutcome().Failed());
}

}  // namespace
