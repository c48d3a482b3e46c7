// Whether the game directory's file system carries the nodes' locks: each
// kind and mount option judged, and through the host double the refusal
// before any change and the warning of a command that only reads.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/game_file_system.h"
#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

using platform::host::FileSystemFacts;
using platform::host::FileSystemKind;

// One table of mounts drives two tests. The first hands each row's facts straight to
// JudgeFileSystem; the second plants the same facts in the host double and expects
// RefuseUnsafeFileSystem and UnsafeFileSystemWarning to agree with that judgement, so a new row is
// checked at both levels. The remaining tests cover how a file system is described, how often the
// host is asked, and what a failed answer or a change of directory does to the refusal.
struct JudgementCase {
  const char* what;
  // In order: the kind, the type's name, the source and the mount options.
  FileSystemFacts facts;
  // Also true where the locks merely cannot be checked, as in the table's last row.
  bool unsafe;
  // Found anywhere in the meaning, so "NFS v3:" ties down the version and leaves the rest of the
  // wording free.
  const char* meaning_holds;  // a part of the meaning that must be there
  // Compared whole, unlike the meaning.
  const char* remedy;         // "" where it is safe
};

// The NFS version comes from vers= where the options give it, else from the type: "nfs4" with only
// "rw" is v4, "nfs" with no options v3. The row with both nolock and local_lock=all expects nolock
// to be the one named.
const JudgementCase kCases[] = {
    {"a local disk", {FileSystemKind::kLocal, "ext4", "/dev/sda1", "rw,relatime"}, false, "a disk of this machine", ""},
    {"NFS v3", {FileSystemKind::kNfs, "nfs", "srv:/bbs", "rw,vers=3,hard,local_lock=none"}, false,
     "NFS v3: locks go through lockd and statd", ""},
    {"NFS v3 by its type alone", {FileSystemKind::kNfs, "nfs", "srv:/bbs", ""}, false, "NFS v3:", ""},
    {"NFS v4.2", {FileSystemKind::kNfs, "nfs4", "srv:/bbs", "rw,vers=4.2,local_lock=none"}, false,
     "NFS v4.2: every machine needs a client identity of its own", ""},
    {"NFS v4 by its type alone", {FileSystemKind::kNfs, "nfs4", "srv:/bbs", "rw"}, false, "NFS v4:", ""},
    {"NFS with local_lock=flock", {FileSystemKind::kNfs, "nfs", "srv:/bbs", "vers=3,local_lock=flock"}, false,
     "NFS v3:", ""},  // flock(2) locks are not the game's
    {"NFS with nolock", {FileSystemKind::kNfs, "nfs", "srv:/bbs", "rw,vers=3,nolock,local_lock=all"}, true,
     "NFS mounted with nolock, so locks stay on this machine",
     "mount it without nolock, or run ConfigTool on the machine that holds the disk"},
    {"NFS with local_lock=posix", {FileSystemKind::kNfs, "nfs4", "srv:/bbs", "vers=4.1,local_lock=posix"}, true,
     "NFS mounted with local_lock=posix", "mount it without local_lock=posix, or run ConfigTool on the machine that holds the disk"},
    {"NFS with local_lock=all", {FileSystemKind::kNfs, "nfs", "srv:/bbs", "vers=3,local_lock=all"}, true,
     "NFS mounted with local_lock=all", "mount it without local_lock=all, or run ConfigTool on the machine that holds the disk"},
    {"SMB 3", {FileSystemKind::kSmb, "cifs", "//srv/games", "rw,vers=3.1.1"}, true, "an SMB/CIFS share",
     "run ConfigTool on the machine that holds the disk"},
    {"SMB 1", {FileSystemKind::kSmb, "cifs", "//srv/games", "rw,vers=1.0,nobrl"}, true, "an SMB/CIFS share",
     "run ConfigTool on the machine that holds the disk"},
    {"sshfs", {FileSystemKind::kFuse, "fuse.sshfs", "bbs@box:/games", ""}, true, "a FUSE file system, which keeps no real locks",
     "run ConfigTool on the machine that holds the disk"},
    {"a network drive of another kind", {FileSystemKind::kOtherRemote, "", "//srv/games", ""}, true,
     "a network drive whose locks ConfigTool cannot check", "run ConfigTool on the machine that holds the disk"},
};

TEST(FileSystemJudgement, TellsWhatEachFileSystemMeansForTheLocks) {
  for (const JudgementCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const platform::FileSystemJudgement judgement = platform::JudgeFileSystem(c.facts);
    EXPECT_EQ(judgement.unsafe, c.unsafe);
    // The whole meaning is printed on failure, since the position from find would not show what
    // was wrong.
    EXPECT_NE(judgement.meaning.find(c.meaning_holds), std::string::npos) << judgement.meaning;
    EXPECT_EQ(judgement.remedy, c.remedy);
  }
}

// " from " appears only where there is a source, and an empty type gets words of its own.
TEST(FileSystemJudgement, DescribesTheFileSystemByTypeAndSource) {
  EXPECT_EQ(platform::JudgeFileSystem({FileSystemKind::kNfs, "nfs4", "srv:/bbs", ""}).described, "nfs4 from srv:/bbs");
  EXPECT_EQ(platform::JudgeFileSystem({FileSystemKind::kLocal, "NTFS", "", ""}).described, "NTFS");
  EXPECT_EQ(platform::JudgeFileSystem({FileSystemKind::kOtherRemote, "", "//srv/g", ""}).described,
            "an unnamed file system from //srv/g");
}

TEST_F(FilesFixture, ChangesAreRefusedAndReadsWarnedOfWhereTheFileSystemIsUnsafe) {
  for (const JudgementCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // The same file services serve all rows, so an answer remembered from the first, safe row
    // would fail the unsafe ones.
    host.FakeFileSystem(c.facts);
    std::string refusal = "(none)";
    int dos_error = 0;
    // Caught here because the DOS error is checked as well as the message.
    try {
      platform::RefuseUnsafeFileSystem(files);
    } catch (const platform::FatalError& error) {
      refusal = error.Message();
      dos_error = error.DosError();
    }
    const std::string warning = platform::UnsafeFileSystemWarning(files);
    if (!c.unsafe) {
      EXPECT_EQ(refusal, "(none)");
      EXPECT_EQ(warning, "");
      // What follows expects a refusal, which a safe row never gives.
      continue;
    }
    const platform::FileSystemJudgement judgement = platform::JudgeFileSystem(c.facts);
    // For the SMB 3 row this begins "Changes refused on cifs from //srv/games: ".
    EXPECT_EQ(refusal, "Changes refused on " + judgement.described + ": " + judgement.meaning + "; " + c.remedy);
    EXPECT_EQ(dos_error, platform::dos_error::kAccessDenied);  // exit status 1, never 75
    // The warning leaves out the remedy and ends with the risk to a reader.
    EXPECT_EQ(warning, "warning: " + judgement.described + ": " + judgement.meaning +
                           "; a node may change what is read meanwhile");
  }
}

TEST_F(FilesFixture, FileSystemIsAskedOfTheGameDirectoryItself) {
  dir.MakeGameDirectory();
  EXPECT_EQ(FatalMessage([&] { platform::RefuseUnsafeFileSystem(files); }), "(none)");  // the temporary directory's own
  const int asked = host.Calls(platform::HostCall::kFileSystem);
  // The 1 counts from here: the check above has already passed.
  host.FailCall(1, platform::host::Fault::kDeviceError, platform::HostCall::kFileSystem);
  // What cannot be told is not taken for safe.
  EXPECT_EQ(FatalMessage([&] { platform::RefuseUnsafeFileSystem(files); }), "Device I/O error");
  // One question for the failed check: the error is passed on without a second try.
  EXPECT_EQ(host.Calls(platform::HostCall::kFileSystem), asked + 1);
  // The refusal must still come when the current directory is no longer the one the services
  // started in.
  files.ChangeDirectory("DATA");
  host.FakeFileSystem(FileSystemFacts{FileSystemKind::kSmb, "cifs", "//srv/g", ""});
  EXPECT_NE(FatalMessage([&] { platform::RefuseUnsafeFileSystem(files); }).find("Changes refused on cifs"),
            std::string::npos);
}

}  // namespace
}  // namespace files_test
