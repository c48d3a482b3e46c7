// The system's errors as the program reads them: each errno told as a fault,
// and that fault's fatal message and DOS extended error.
#include "platform/host/posix/errno_map.h"

#include "platform/files/host_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

namespace {

using platform::Missing;

// One errno and what the program expects to be told of it. Several errnos may share a row's
// results: ENOSPC, EDQUOT and EFBIG all end as "Disk full" with 39.
struct MappingCase {
  int error_number;
  // Whether the caller was looking for a file or a path. ENOENT needs it, giving 2 for a file and
  // 3 for a path, while ENOTDIR gives 3 even when a file was asked for.
  Missing missing;
  const char* message;
  // Checked apart from the message because the message does not settle it: "Permission denied"
  // goes with 19 for EROFS but with 32 for EAGAIN.
  int dos_error;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row, so it
// has to stay in the namespace of MappingCase.
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << "errno " << c.error_number << (c.missing == Missing::kPath ? " for a path" : " for a file");
}

class ErrnoMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ErrnoMapping, GivesMessageAndExtendedError) {
  const MappingCase& c = GetParam();
  // The errno is used up here. Both lookups below see just the fault and the missing kind, so two
  // errnos that need different results must become different faults.
  const platform::host::Fault fault = platform::FaultOfErrno(c.error_number);
  EXPECT_STREQ(platform::MessageForFault(fault, c.missing), c.message);
  EXPECT_EQ(platform::DosErrorForFault(fault, c.missing), c.dos_error);
}

// EINVAL, EXDEV and ELOOP show the fallback, "Unprintable error" with 31, whereas errno 0 has the
// same message but extended error 0. GoogleTest names the instances by their position, so a row
// put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrnoMapping,
    ::testing::Values(MappingCase{ENOENT, Missing::kFile, "File not found", 2},
                      MappingCase{ENOENT, Missing::kPath, "Path not found", 3},
                      MappingCase{ENOTDIR, Missing::kFile, "Path not found", 3},
                      MappingCase{EACCES, Missing::kFile, "Path/File access error", 5},
                      MappingCase{EPERM, Missing::kFile, "Path/File access error", 5},
                      MappingCase{EROFS, Missing::kFile, "Permission denied", 19},
                      MappingCase{ENOSPC, Missing::kFile, "Disk full", 39},
                      MappingCase{EDQUOT, Missing::kFile, "Disk full", 39},
                      MappingCase{EFBIG, Missing::kFile, "Disk full", 39},
                      MappingCase{EMFILE, Missing::kFile, "Too many files", 4},
                      MappingCase{ENFILE, Missing::kFile, "Too many files", 4},
                      MappingCase{EIO, Missing::kFile, "Device I/O error", 31},
                      MappingCase{EEXIST, Missing::kFile, "File already exists", 80},
                      MappingCase{ENOMEDIUM, Missing::kFile, "Disk not ready", 21},
                      MappingCase{ENXIO, Missing::kFile, "Device unavailable", 21},
                      MappingCase{ENODEV, Missing::kFile, "Device unavailable", 21},
                      MappingCase{EAGAIN, Missing::kFile, "Permission denied", 32},
                      MappingCase{EBUSY, Missing::kFile, "Permission denied", 32},  // an SMB sharing violation
                      MappingCase{ENOLCK, Missing::kFile, "Locks are not available on this file system", 36},
                      MappingCase{ESTALE, Missing::kPath, "Stale file handle", 31},
                      // An unreadable medium: a bad checksum, a corrupted file system, a medium of a kind the drive cannot read.
                      MappingCase{EBADMSG, Missing::kFile, "Disk-media error", 23},
                      MappingCase{EUCLEAN, Missing::kFile, "Disk-media error", 23},
                      MappingCase{EMEDIUMTYPE, Missing::kFile, "Disk-media error", 26},
                      MappingCase{EINVAL, Missing::kFile, "Unprintable error", 31},
                      MappingCase{EXDEV, Missing::kFile, "Unprintable error", 31},
                      MappingCase{0, Missing::kFile, "Unprintable error", 0},
                      MappingCase{ELOOP, Missing::kPath, "Unprintable error", 31}));

}  // namespace
