// PosixHost tells a directory's file system from fstatfs and the mount
// table, the one standing in where the other is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

#include "tests/platform/host/posix/posix_files_fixture.h"

namespace posix_test {
namespace {

using platform::host::FileSystemKind;

class FileSystemOf : public PosixFilesFixture {
 protected:
  // The temporary directory's device as the mount table writes it.
  std::string Device() const {
    struct stat status {};
    EXPECT_EQ(::stat(dir.Path().c_str(), &status), 0);
    return std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
  }

  platform::host::FileSystemFacts Facts() { return files.FileSystem("."); }
};

TEST_F(FileSystemOf, MountTableTellsTypeSourceAndOptions) {
  calls.FakeFileSystem(0x6969, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "40 22 " + Device() + " / " + dir.Path() +
                                   " rw,relatime - nfs4 srv:/export/bbs rw,vers=4.2,hard,local_lock=none\n");
  const platform::host::FileSystemFacts facts = Facts();
  EXPECT_EQ(facts.kind, FileSystemKind::kNfs);
  EXPECT_EQ(facts.type, "nfs4");
  EXPECT_EQ(facts.source, "srv:/export/bbs");
  EXPECT_EQ(facts.options, "rw,relatime,rw,vers=4.2,hard,local_lock=none");
}

TEST_F(FileSystemOf, MagicNumberTellsTheKindWithoutAMountTable) {
  struct Case {
    std::uint64_t magic;
    FileSystemKind kind;
  };
  for (const Case& c : {Case{0xFF534D42, FileSystemKind::kSmb}, Case{0x6969, FileSystemKind::kNfs},
                        Case{0x65735546, FileSystemKind::kFuse}, Case{0xEF53, FileSystemKind::kLocal}}) {
    calls.FakeFileSystem(c.magic, "");  // no /proc, as in a chroot
    const platform::host::FileSystemFacts facts = Facts();
    EXPECT_EQ(facts.kind, c.kind) << c.magic;
    EXPECT_EQ(facts.type, "");
    // A mount table without the device: the same.
    calls.FakeFileSystem(c.magic, "22 1 250:250 / /elsewhere rw - ext4 /dev/sdz1 rw\n");
    EXPECT_EQ(Facts().kind, c.kind) << c.magic;
  }
}

TEST_F(FileSystemOf, FailedStatfsIsTheSystemsError) {
  calls.FailCall(1, EIO, platform::SystemCall::kFileSystemStatus);
  EXPECT_EQ(files_test::FatalMessage([&] { Facts(); }), "Device I/O error");
}

TEST_F(FileSystemOf, RealMountTableNamesTheTemporaryDirectorysFileSystem) {
  const platform::host::FileSystemFacts facts = Facts();
  // A btrfs subvolume has a device number of its own that no mount names.
  if (facts.type.empty()) GTEST_SKIP() << "the temporary directory's device is in no line of the mount table";
  EXPECT_EQ(facts.kind, platform::host::FileSystemKindOf(facts.type, 0)) << facts.type;
}

}  // namespace
}  // namespace posix_test
