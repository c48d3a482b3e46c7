#pragma once
// What the system under the tests can do, asked of it once: a test whose
// behaviour the system cannot have is skipped with the reason, never failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"
#include "platform/host/host.h"
#include "tests/support/temporary_directory.h"

namespace test_support {

// Whether "probe" and "PROBE" are two names (POSIX), not one (Windows).
inline bool NamesAreCaseSensitive() {
  static const bool sensitive = [] {
    const TemporaryDirectory dir("case-probe");
    dir.Write("probe", "");
    dir.Write("PROBE", "");
    return dir.Names().size() == 2;
  }();
  return sensitive;
}

// Whether a file the process holds open is replaced by another in one step,
// as the output of a file that is already there is (on Windows, by the rename
// with POSIX semantics, or where the volume lacks it by the host closing its
// own opens of the old file first).
inline bool OpenFilesAreReplaced() {
  static const bool replaced = [] {
    const TemporaryDirectory dir("replace-probe");
    dir.Write("probe.txt", "old");
    platform::FileServices files(platform::host::RealHost(), dir.Path());
    try {
      files.Open("probe.txt", 1, platform::FileMode::kOutput, platform::Sharing::kOrdinary);
      files.WriteLine(1, "new");
      files.Close(1);
    } catch (const platform::FatalError&) {
      return false;
    }
    return true;
  }();
  return replaced;
}

// Whether a file keeps the permission bits it is given (POSIX; Windows has
// only the read-only attribute).
inline bool FilesHavePermissionBits() {
  static const bool kept = [] {
    namespace fs = std::filesystem;
    const TemporaryDirectory dir("mode-probe");
    dir.Write("probe", "", 0640);
    return (fs::status(dir / "probe").permissions() & fs::perms::all) == static_cast<fs::perms>(0640);
  }();
  return kept;
}

// Whether the system has drive letters of its own (Windows), not drive C
// standing for the root.
inline bool HasDriveLetters() { return !platform::host::RealHost().DriveRoots().empty(); }

}  // namespace test_support

// Each ends the test as skipped, with the reason, where the system lacks it.
#define SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE()                                                      \
  do {                                                                                           \
    if (!test_support::NamesAreCaseSensitive())                                                  \
      GTEST_SKIP() << "names that differ only in case are one name on this system";              \
  } while (false)
#define SKIP_UNLESS_OPEN_FILES_ARE_REPLACED()                                                       \
  do {                                                                                           \
    if (!test_support::OpenFilesAreReplaced())                                                   \
      GTEST_SKIP() << "this system cannot replace a file that is held open";                     \
  } while (false)
#define SKIP_UNLESS_FILES_HAVE_PERMISSION_BITS()                                                    \
  do {                                                                                           \
    if (!test_support::FilesHavePermissionBits())                                                \
      GTEST_SKIP() << "files on this system have no permission bits";                            \
  } while (false)
#define SKIP_WHERE_THE_SYSTEM_HAS_DRIVE_LETTERS()                                                   \
  do {                                                                                           \
    if (test_support::HasDriveLetters()) GTEST_SKIP() << "this system has drive letters of its own"; \
  } while (false)
