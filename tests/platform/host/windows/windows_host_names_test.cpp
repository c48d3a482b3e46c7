// Names on the Windows host: the atomic replace of a file still open, which
// nobody sees missing; the rename that never replaces; deletes; whether a
// node holds a file.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/windows/under_wine.h"
#include "windows_host_fixture.h"

namespace windows_host_test {
namespace {

using platform::host::Access;
using platform::host::Creation;
using platform::host::EntryStatus;
using platform::host::Fault;
using platform::host::Handle;
using platform::host::LockKind;

using NamesTest = WindowsHostTest;

// Whether the volume renames over and deletes names others hold open (NTFS
// on Windows 10 and later); elsewhere a file another program holds open
// cannot be replaced.
bool VolumeHasPosixRenames(const std::wstring& path) {
  Win32Handle directory(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  DWORD flags = 0;
  constexpr DWORD kSupportsPosixUnlinkRename = 0x00000400;
  return directory.Valid() &&
         ::GetVolumeInformationByHandleW(directory.Get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
         (flags & kSupportsPosixUnlinkRename) != 0;
}

TEST_F(NamesTest, ReplaceGivesTheOpenFileTheNameAndKeepsItsHandle) {
  MakeFile("player.dat", "old");
  Handle file;
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 0, Bytes("new")).Failed());
  ASSERT_FALSE(host_.Flush(file).Failed());
  ASSERT_FALSE(host_.Replace(file, directory_, "maint.tmp", directory_, "player.dat").Failed());
  EXPECT_FALSE(Exists("maint.tmp"));
  // The handle is the file under its new name still.
  ASSERT_FALSE(host_.WriteAt(file, 3, Bytes("er")).Failed());
  EntryStatus opened, named;
  ASSERT_FALSE(host_.FileStatus(file, opened).Failed());
  ASSERT_FALSE(host_.StatusAt(directory_, "player.dat", named).Failed());
  EXPECT_EQ(opened.identity, named.identity);
  host_.Close(file);
  EXPECT_EQ(Contents("player.dat"), "newer");
  ASSERT_FALSE(host_.FlushDirectory(directory_).Failed());
}

TEST_F(NamesTest, NobodyFindsTheReplacedNameMissing) {
  MakeFile("umn.dat", "0");
  std::atomic<bool> done{false};
  std::atomic<int> opens{0}, missing{0};
  std::thread reader([&] {
    while (!done) {
      Win32Handle file(NodeOpen("umn.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
      if (file.Valid()) {
        ++opens;
      } else if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
        ++missing;
      }
    }
  });
  int refused = 0;
  for (int round = 0; round < 200 && refused < 100000; ++round) {
    Handle file;
    const std::string hidden = ".umn.dat." + std::to_string(round) + ".new";
    ASSERT_FALSE(OpenFile(hidden, Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
    ASSERT_FALSE(host_.WriteAt(file, 0, Bytes(std::to_string(round))).Failed());
    const platform::host::Outcome replaced = host_.Replace(file, directory_, hidden, directory_, "umn.dat");
    host_.Close(file);
    // The reader's own open may hold the old file at that moment, sharing
    // deleting; a volume that cannot rename over it says it is held, or
    // refused where that open ended before the host looked for it.
    if (replaced.Failed()) {
      EXPECT_FALSE(VolumeHasPosixRenames(path_));
      EXPECT_TRUE(replaced.fault == Fault::kHeld || replaced.fault == Fault::kNoAccess) << replaced.system_code;
      --round;
      ++refused;
      ::DeleteFileW(PathOf(hidden).c_str());
    }
  }
  done = true;
  reader.join();
  EXPECT_GT(opens.load(), 0);
  EXPECT_EQ(missing.load(), 0);
  EXPECT_EQ(Contents("umn.dat"), "199");
}

TEST_F(NamesTest, ReplaceOverAFileConfigToolStillHolds) {
  MakeFile("player.dat", "old");
  Handle old_file, file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, old_file).Failed());
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 0, Bytes("new")).Failed());
  ASSERT_FALSE(host_.Replace(file, directory_, "maint.tmp", directory_, "player.dat").Failed());
  EXPECT_FALSE(Exists("maint.tmp"));
  host_.Close(file);
  // Where the volume had to close the old file for the rename, the later
  // Close of it must not close whatever file was opened since.
  Handle later;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, later).Failed());
  host_.Close(old_file);
  ASSERT_FALSE(host_.WriteAt(later, 3, Bytes("er")).Failed());
  host_.Close(later);
  EXPECT_EQ(Contents("player.dat"), "newer");
}

// With the rename of POSIX semantics (NTFS on Windows 10), ConfigTool's
// own open of the file it replaces stays open: it still reads the old file,
// which no longer has a name, and nothing of it was closed for the rename.
TEST_F(NamesTest, WithPosixRenamesTheReplacedFileStaysOpenToItsHolder) {
  SKIP_UNDER_WINE("has no renames of POSIX semantics");
  MakeFile("player.dat", "old");
  Handle old_file, file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, old_file).Failed());
  DWORD flags = 0;
  {
    Win32Handle probe(::CreateFileW(path_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ::GetVolumeInformationByHandleW(probe.Get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  }
  constexpr DWORD kSupportsPosixUnlinkRename = 0x00000400;  // FILE_SUPPORTS_POSIX_UNLINK_RENAME, newer than mingw's headers
  if ((flags & kSupportsPosixUnlinkRename) == 0) {
    host_.Close(old_file);
    GTEST_SKIP() << "this volume has no renames of POSIX semantics";
  }
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 0, Bytes("new")).Failed());
  ASSERT_FALSE(host_.Replace(file, directory_, "maint.tmp", directory_, "player.dat").Failed());
  std::vector<std::uint8_t> read(3);
  std::size_t got = 0;
  ASSERT_FALSE(host_.ReadAt(old_file, 0, read, got).Failed());
  EXPECT_EQ(std::string(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(got)), "old");
  host_.Close(old_file);
  host_.Close(file);
  EXPECT_EQ(Contents("player.dat"), "new");
}

TEST_F(NamesTest, ReplaceRefusedWhileANodeHoldsTheName) {
  MakeFile("node1.cfg", "old");
  Win32Handle node(NodeOpen("node1.cfg", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
  ASSERT_TRUE(node.Valid());
  Handle file;
  ASSERT_FALSE(OpenFile(".node1.cfg.1.new", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  const platform::host::Outcome replaced = host_.Replace(file, directory_, ".node1.cfg.1.new", directory_, "node1.cfg");
  EXPECT_EQ(replaced.fault, Fault::kHeld);
  host_.Close(file);
  EXPECT_EQ(Contents("node1.cfg"), "old");
}

// The file services give no open file where a name takes another case of
// itself (wine ignores a change of case alone, so the test moves the name).
TEST_F(NamesTest, ReplaceWithNoOpenFileMovesTheName) {
  MakeFile("mail.dat", "mail");
  ASSERT_FALSE(host_.Replace(Handle{}, directory_, "mail.dat", directory_, "post.dat").Failed());
  EXPECT_FALSE(Exists("mail.dat"));
  EXPECT_EQ(Contents("post.dat"), "mail");
  EXPECT_EQ(host_.Replace(Handle{}, directory_, "gone.dat", directory_, "none.dat").fault, Fault::kMissing);
}

TEST_F(NamesTest, RenameNeverReplaces) {
  MakeFile("a.dat", "a");
  MakeFile("b.dat", "b");
  const platform::host::Outcome taken = host_.RenameNoReplace(directory_, "a.dat", directory_, "b.dat");
  EXPECT_EQ(taken.fault, Fault::kExists);
  EXPECT_EQ(Contents("a.dat"), "a");
  EXPECT_EQ(Contents("b.dat"), "b");
  ASSERT_FALSE(host_.RenameNoReplace(directory_, "a.dat", directory_, "c.dat").Failed());
  EXPECT_FALSE(Exists("a.dat"));
  EXPECT_EQ(Contents("c.dat"), "a");
  EXPECT_EQ(host_.RenameNoReplace(directory_, "gone.dat", directory_, "d.dat").fault, Fault::kMissing);
}

TEST_F(NamesTest, RenameIntoAnotherHeldDirectory) {
  ASSERT_TRUE(::CreateDirectoryW(PathOf("MAIL").c_str(), nullptr));
  Handle mail;
  std::string refused;
  ASSERT_FALSE(host_.HoldDirectory(host_path_ + "/MAIL", mail, refused).Failed());
  MakeFile("m1.dat", "mail");
  ASSERT_FALSE(host_.RenameNoReplace(directory_, "m1.dat", mail, "m1.dat").Failed());
  EXPECT_EQ(Contents("MAIL\\m1.dat"), "mail");
  host_.Close(mail);
}

TEST_F(NamesTest, DeleteTakesOnlyTheFile) {
  MakeFile("m7.dat", "mail");
  ASSERT_FALSE(host_.Delete(directory_, "m7.dat").Failed());
  EXPECT_FALSE(Exists("m7.dat"));
  EXPECT_EQ(host_.Delete(directory_, "m7.dat").fault, Fault::kMissing);
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA").c_str(), nullptr));
  EXPECT_EQ(host_.Delete(directory_, "DATA").fault, Fault::kNoAccess);
  EXPECT_TRUE(Exists("DATA"));
}

TEST_F(NamesTest, DeleteRefusedWhileANodeHoldsTheFile) {
  MakeFile("m8.dat", "mail");
  {
    Win32Handle node(NodeOpen("m8.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    ASSERT_TRUE(node.Valid());
    EXPECT_EQ(host_.Delete(directory_, "m8.dat").fault, Fault::kHeld);
    EXPECT_TRUE(Exists("m8.dat"));
  }
  ASSERT_FALSE(host_.Delete(directory_, "m8.dat").Failed());
}

TEST_F(NamesTest, DeleteOfAFileConfigToolHolds) {
  MakeFile("maint.tmp", "left over");
  Handle file;
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.Delete(directory_, "maint.tmp").Failed());
  host_.Close(file);
  EXPECT_FALSE(Exists("maint.tmp"));
}

TEST_F(NamesTest, HeldIsAnyOtherOpenThatUsesTheData) {
  MakeFile("player.dat", "records");
  EXPECT_FALSE(host_.IsHeld(directory_, "player.dat"));
  EXPECT_FALSE(host_.IsHeld(directory_, "missing.dat"));
  {
    Win32Handle reading(NodeOpen("player.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    ASSERT_TRUE(reading.Valid());
    EXPECT_TRUE(host_.IsHeld(directory_, "player.dat"));
  }
  {
    // An open for the attributes alone holds nothing.
    Win32Handle looking(NodeOpen("player.dat", FILE_READ_ATTRIBUTES, 0));
    ASSERT_TRUE(looking.Valid());
    EXPECT_FALSE(host_.IsHeld(directory_, "player.dat"));
  }
  EXPECT_FALSE(host_.IsHeld(directory_, "player.dat"));
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA").c_str(), nullptr));
  EXPECT_FALSE(host_.IsHeld(directory_, "DATA"));
}

}  // namespace
}  // namespace windows_host_test
