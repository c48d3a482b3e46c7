// What the host seam reads without the system: a file system's kind from
// its type or magic number, a mount option's value, the mount of a device in
// Linux's mount table; and the line a run that took too long ends with.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/host/file_system.h"
#include "platform/host/mount_table.h"
#include "platform/host/run_limit.h"

namespace {

using platform::host::FileSystemKind;
using platform::host::FileSystemKindOf;

TEST(FileSystemKind, ComesFromTheTypeThenTheMagicNumber) {
  struct Case {
    const char* type;
    std::uint64_t magic;
    FileSystemKind kind;
  };
  const Case cases[] = {
      {"ext4", 0xEF53, FileSystemKind::kLocal},
      {"nfs", 0x6969, FileSystemKind::kNfs},
      {"nfs4", 0x6969, FileSystemKind::kNfs},
      {"cifs", 0xFF534D42, FileSystemKind::kSmb},
      {"smb3", 0xFE534D42, FileSystemKind::kSmb},
      {"fuse.sshfs", 0x65735546, FileSystemKind::kFuse},
      {"fuse.rclone", 0x65735546, FileSystemKind::kFuse},
      {"fuse", 0x65735546, FileSystemKind::kFuse},
      {"fuseblk", 0x65735546, FileSystemKind::kLocal},  // ntfs-3g on a disk of this machine
      {"tmpfs", 0x01021994, FileSystemKind::kLocal},
      // No mount table: the magic number alone.
      {"", 0x6969, FileSystemKind::kNfs},
      {"", 0xFF534D42, FileSystemKind::kSmb},
      {"", 0xFE534D42, FileSystemKind::kSmb},
      {"", 0x517B, FileSystemKind::kSmb},
      {"", 0x65735546, FileSystemKind::kFuse},
      {"", 0xEF53, FileSystemKind::kLocal},
      {"", 0, FileSystemKind::kLocal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSystemKindOf(c.type, c.magic), c.kind) << "type " << c.type << ", magic " << c.magic;
  }
}

TEST(MountOption, GivesTheValueAndWhetherItIsThere) {
  struct Case {
    const char* options;
    const char* name;
    bool present;
    const char* value;
  };
  const Case cases[] = {
      {"rw,relatime,vers=4.2,rsize=1048576", "vers", true, "4.2"},
      {"rw,vers=3,nolock,local_lock=all", "nolock", true, ""},
      {"rw,vers=3,nolock,local_lock=all", "local_lock", true, "all"},
      {"rw,vers=3,lock", "nolock", false, ""},
      {"rw,nolockd", "nolock", false, ""},  // a longer name is another option
      {"vers=3,vers=4.1", "vers", true, "4.1"},  // the last one counts
      {"", "vers", false, ""},
  };
  for (const Case& c : cases) {
    bool present = !c.present;
    EXPECT_EQ(platform::host::MountOption(c.options, c.name, present), c.value) << c.options << " " << c.name;
    EXPECT_EQ(present, c.present) << c.options << " " << c.name;
  }
}

// A mount table as Linux gives it, one of each kind, with a bind mount of
// the NFS export's device and a mount point with a space.
constexpr const char* kMountTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "40 22 0:53 / /bbs rw,relatime shared:20 - nfs4 fileserver:/export/bbs "
    "rw,vers=4.2,rsize=1048576,hard,proto=tcp,sec=sys,local_lock=none,addr=10.0.0.2\n"
    "41 22 0:54 / /mnt/old rw,relatime - nfs fileserver:/old rw,vers=3,hard,nolock,local_lock=all\n"
    "42 22 0:55 / /mnt/share rw,relatime - cifs //fileserver/games rw,vers=3.1.1,cache=strict,uid=0\n"
    "43 22 0:56 / /mnt/ssh\\040box rw,nosuid,nodev - fuse.sshfs bbs@box:/games rw,user_id=0,group_id=0\n"
    "44 22 0:53 /export/bbs/DATA /srv/data rw,relatime shared:20 - nfs4 fileserver:/export/bbs "
    "rw,vers=4.2,local_lock=none\n";

TEST(MountTable, NamesTheMountOfADevice) {
  struct Case {
    unsigned major, minor;
    std::optional<platform::host::MountEntry> entry;
  };
  const Case cases[] = {
      {8, 1, platform::host::MountEntry{"/", "ext4", "/dev/sda1", "rw,relatime,rw,errors=remount-ro"}},
      {0, 54, platform::host::MountEntry{"/mnt/old", "nfs", "fileserver:/old",
                                         "rw,relatime,rw,vers=3,hard,nolock,local_lock=all"}},
      {0, 55, platform::host::MountEntry{"/mnt/share", "cifs", "//fileserver/games",
                                         "rw,relatime,rw,vers=3.1.1,cache=strict,uid=0"}},
      {0, 56, platform::host::MountEntry{"/mnt/ssh box", "fuse.sshfs", "bbs@box:/games",
                                         "rw,nosuid,nodev,rw,user_id=0,group_id=0"}},
      // The bind mount is the last line of the device: the same file system.
      {0, 53, platform::host::MountEntry{"/srv/data", "nfs4", "fileserver:/export/bbs",
                                         "rw,relatime,rw,vers=4.2,local_lock=none"}},
      {0, 99, std::nullopt},
      {5, 3, std::nullopt},  // "5:3" is no prefix match of anything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + ":" + std::to_string(c.minor));
    const std::optional<platform::host::MountEntry> found = platform::host::MountOfDevice(kMountTable, c.major, c.minor);
    ASSERT_EQ(found.has_value(), c.entry.has_value());
    if (!found) continue;
    EXPECT_EQ(found->mount_point, c.entry->mount_point);
    EXPECT_EQ(found->type, c.entry->type);
    EXPECT_EQ(found->source, c.entry->source);
    EXPECT_EQ(found->options, c.entry->options);
  }
}

TEST(MountTable, LinesThatAreCutShortAreSkipped) {
  const std::string table = "22 1 8:1 / / rw\n23 1 8:1 / /x rw - ext4\n\n24 1 8:1 / /y rw - xfs /dev/sdb1\n";
  const auto found = platform::host::MountOfDevice(table, 8, 1);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->mount_point, "/y");
  EXPECT_EQ(found->options, "rw");  // no options of the file system's own
}

TEST(RunLimitReport, SaysHowLongTheRunMayLast) {
  EXPECT_EQ(platform::RunLimitReport(std::chrono::seconds(3600)),
            "configtool: the run took longer than 3600 seconds and was ended\n");
  EXPECT_EQ(platform::RunLimitReport(std::chrono::milliseconds(1500)),
            "configtool: the run took longer than 1500 ms and was ended\n");
  EXPECT_EQ(platform::RunLimitReport(std::chrono::milliseconds(50)),
            "configtool: the run took longer than 50 ms and was ended\n");
}

}  // namespace
