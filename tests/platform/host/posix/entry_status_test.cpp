// The system's status of an entry as the seam tells it.
#include "platform/host/posix/entry_status.h"

#include <gtest/gtest.h>

namespace {

using platform::host::EntryKind;

// Each row joins a file type and permission bits in one mode, because st_mode carries both. The
// kind must come from the type bits alone, and read_only from the absence of write bits: 0444 has
// none and gives true, while one write bit anywhere, as in 0200, gives false.
TEST(PosixEntryStatus, KindAndReadOnlyFromTheMode) {
  struct Case {
    mode_t mode;
    EntryKind kind;
    bool read_only;
  };
  const Case cases[] = {
      {S_IFREG | 0644, EntryKind::kFile, false},
      {S_IFREG | 0444, EntryKind::kFile, true},
      {S_IFREG | 0200, EntryKind::kFile, false},  // writable by its owner only
      {S_IFREG | 0002, EntryKind::kFile, false},  // by others only: still not read-only
      {S_IFDIR | 0755, EntryKind::kDirectory, false},
      {S_IFLNK | 0777, EntryKind::kLink, false},
      {S_IFIFO | 0644, EntryKind::kOther, false},
      {S_IFCHR | 0444, EntryKind::kOther, true},
  };
  for (const Case& c : cases) {
    // The braces zero every other field, so the mode is the only input that differs between rows.
    struct stat st {};
    st.st_mode = c.mode;
    const platform::host::EntryStatus status = platform::EntryStatusOf(st);
    EXPECT_EQ(status.kind, c.kind) << std::oct << c.mode;
    EXPECT_EQ(status.read_only, c.read_only) << std::oct << c.mode;
  }
}

TEST(PosixEntryStatus, SizeTimeLinksIdentityAndVersion) {
  struct stat st {};
  st.st_mode = S_IFREG | 0644;
  // This size is above 4,294,967,296, so passing it through a 32-bit integer on the way would
  // change it and fail the test.
  st.st_size = 5'000'000'000;
  // The two times differ in both seconds and nanoseconds, so swapping the modification and the
  // change time would show in the version below.
  st.st_mtim = {1'700'000'000, 7};
  st.st_ctim = {1'700'000'001, 9};
  st.st_nlink = 2;
  st.st_dev = 3;
  st.st_ino = 4;
  const platform::host::EntryStatus status = platform::EntryStatusOf(st);
  EXPECT_EQ(status.size, 5'000'000'000);
  EXPECT_EQ(status.modified, 1'700'000'000);
  EXPECT_EQ(status.links, 2u);
  EXPECT_EQ(status.identity, (platform::host::FileIdentity{3, 4}));
  EXPECT_EQ(status.version, (platform::host::EntryVersion{1'700'000'000, 7, 1'700'000'001, 9}));
  st.st_ctim.tv_nsec = 10;  // a rename in a directory changes only this
  EXPECT_NE(platform::EntryStatusOf(st).version, status.version);
}

}  // namespace
