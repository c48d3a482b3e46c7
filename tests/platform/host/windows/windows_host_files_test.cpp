// Files of the Windows host: DOS sharing as share modes, between two opens of
// ConfigTool and against a game node's own open; transfers at offsets;
// the opened file's status.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "windows_host_fixture.h"

namespace windows_host_test {
namespace {

using platform::host::Access;
using platform::host::Creation;
using platform::host::EntryKind;
using platform::host::EntryStatus;
using platform::host::Fault;
using platform::host::Handle;
using platform::host::LockKind;

using FilesTest = WindowsHostTest;

// Each pair goes through the same host_, the first open still held while the second is tried. Two
// shared opens pass whether or not one of them writes; one exclusive side is enough to refuse.
// Exclusive use is tried on either side because Windows checks two things: the new open's access
// against what the held handle shares, and the new open's sharing against the access already held.
TEST_F(FilesTest, SharingBetweenTwoOpens) {
  struct Open {
    Access access;
    LockKind sharing;
  };
  struct Case {
    Open first, second;
    bool second_held;
  };
  const Open reader{Access::kRead, LockKind::kShared};
  const Open shared_writer{Access::kReadWrite, LockKind::kShared};
  const Open exclusive{Access::kReadWrite, LockKind::kExclusive};
  const Open exclusive_writer{Access::kWrite, LockKind::kExclusive};
  const Case cases[] = {
      {reader, reader, false},
      {reader, shared_writer, false},
      {shared_writer, reader, false},
      {reader, exclusive, true},
      {shared_writer, exclusive_writer, true},
      {exclusive, reader, true},
      {exclusive, exclusive, true},
      {exclusive_writer, shared_writer, true},
  };
  MakeFile("player.dat", "records");
  for (const Case& c : cases) {
    Handle first, second;
    ASSERT_FALSE(OpenFile("player.dat", c.first.access, Creation::kExisting, c.first.sharing, first).Failed());
    // Kept rather than asserted, because five of the eight rows expect this open to be refused.
    const platform::host::Outcome outcome =
        OpenFile("player.dat", c.second.access, Creation::kExisting, c.second.sharing, second);
    EXPECT_EQ(outcome.fault, c.second_held ? Fault::kHeld : Fault::kNone)
        << static_cast<int>(c.first.access) << "/" << static_cast<int>(c.first.sharing) << " then "
        << static_cast<int>(c.second.access) << "/" << static_cast<int>(c.second.sharing);
    if (c.second_held) {
      // A refused range lock also ends in kHeld, as a later test shows, so the raw Win32 code pins
      // this refusal on the share mode.
      EXPECT_EQ(outcome.system_code, ERROR_SHARING_VIOLATION);
    }
    // Both are closed before the next row, or they would decide its result. In a refused row
    // `second` never became an open file, and Close has to accept it all the same.
    host_.Close(second);
    host_.Close(first);
  }
}

TEST_F(FilesTest, ANodeGetsTheSharingViolationForAFileConfigToolHolds) {
  MakeFile("player.dat", "records");
  Handle held;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, held).Failed());
  // Even a node that shares everything may neither read nor write it.
  EXPECT_EQ(NodeOpen("player.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE),
            INVALID_HANDLE_VALUE);
  // The thread's last error belongs to the NodeOpen just above, so no other Win32 call may come
  // between the two.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  host_.Close(held);

  Handle shared;
  ASSERT_FALSE(OpenFile("player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, shared).Failed());
  // This node does not share deleting, so its open succeeds only if ConfigTool's shared reading
  // open did not ask for DELETE access.
  Win32Handle reading(NodeOpen("player.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_TRUE(reading.Valid()) << "an ordinary open shares reading";
  Win32Handle alone(NodeOpen("player.dat", GENERIC_READ, 0));
  EXPECT_FALSE(alone.Valid()) << "a node's exclusive use cannot begin while ConfigTool reads";
  host_.Close(shared);
}

TEST_F(FilesTest, ConfigToolGetsHeldForAFileANodeHolds) {
  MakeFile("node1.cfg", "lines");
  struct Case {
    DWORD node_access, node_sharing;
    LockKind ours;
    bool held;
  };
  // In the first row the node shares nothing, so any use of the data is refused. In the third the
  // node would allow both reading and writing; the refusal comes from ConfigTool's side, whose
  // exclusive open does not share the reading the node already does.
  const Case cases[] = {
      {GENERIC_READ | GENERIC_WRITE, 0, LockKind::kShared, true},                    // the node's exclusive use
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, LockKind::kShared, false},  // its ordinary use
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, LockKind::kExclusive, true},
      {GENERIC_READ, FILE_SHARE_READ, LockKind::kShared, false},  // reading beside it: ours reads only
  };
  for (const Case& c : cases) {
    Win32Handle node(NodeOpen("node1.cfg", c.node_access, c.node_sharing));
    ASSERT_TRUE(node.Valid());
    Handle ours;
    // The last row depends on this choice: the node shares reading only, so a shared open that
    // also asked for writing would be refused there.
    const Access access = c.ours == LockKind::kShared ? Access::kRead : Access::kReadWrite;
    const platform::host::Outcome outcome = OpenFile("node1.cfg", access, Creation::kExisting, c.ours, ours);
    EXPECT_EQ(outcome.fault, c.held ? Fault::kHeld : Fault::kNone) << c.node_access << "/" << c.node_sharing;
    host_.Close(ours);
  }
}

// The byte-range lock beside the share mode, which Samba carries onto a
// POSIX lock on its server: a node that shares everything still meets it.
TEST_F(FilesTest, ConfigToolsOpensHoldAByteRangeLockBesideTheShareMode) {
  MakeFile("umn.dat", " 1 \r\n");
  struct Case {
    Access access;
    LockKind sharing;
    bool node_may_read_lock;   // a node's shared range lock
    bool node_may_write_lock;  // a node's exclusive one
  };
  // A shared open that only reads takes a shared range lock: a node may add its own shared lock
  // but no exclusive one. A shared open that writes takes no range lock, so the node gets both
  // kinds.
  const Case cases[] = {
      {Access::kRead, LockKind::kShared, true, false},
      {Access::kReadWrite, LockKind::kShared, true, true},  // ordinary use that writes: the share mode alone
  };
  for (const Case& c : cases) {
    Handle ours;
    ASSERT_FALSE(OpenFile("umn.dat", c.access, Creation::kExisting, c.sharing, ours).Failed());
    // Sharing everything lets this open past the share mode, which leaves the range lock as the
    // only thing that can refuse the node.
    Win32Handle node(NodeOpen("umn.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    ASSERT_TRUE(node.Valid()) << ::GetLastError();
    // The shared lock is tried first and released before the exclusive one, since a lock the node
    // still held itself would also refuse its exclusive request.
    for (const bool exclusive : {false, true}) {
      // The zeroed structure gives the lock's start: offset 0.
      OVERLAPPED from_start{};
      // Without LOCKFILE_FAIL_IMMEDIATELY a refused lock would wait for ConfigTool's to go, and
      // the test would hang: the same thread closes that file further down.
      const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
      // The low and high halves make a length of 2^63 - 1 bytes, so the range covers the five
      // bytes of the file and whatever lies beyond its end, which Windows allows to be locked.
      const bool locked = ::LockFileEx(node.Get(), flags, 0, 0xFFFFFFFFu, 0x7FFFFFFFu, &from_start) != FALSE;
      EXPECT_EQ(locked, exclusive ? c.node_may_write_lock : c.node_may_read_lock) << static_cast<int>(c.access);
      // An unlock has to name exactly the range that was locked, hence the same start and length.
      if (locked) {
        ::UnlockFileEx(node.Get(), 0, 0xFFFFFFFFu, 0x7FFFFFFFu, &from_start);
      } else {
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
      }
    }
    host_.Close(ours);
  }
}

TEST_F(FilesTest, ConfigToolGetsHeldForAFileANodeHoldsByARangeLock) {
  MakeFile("node1.cfg", "lines");
  // A node's open that shares everything, its use held by the range lock alone.
  Win32Handle node(NodeOpen("node1.cfg", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  ASSERT_TRUE(node.Valid());
  OVERLAPPED from_start{};
  ASSERT_TRUE(::LockFileEx(node.Get(), LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK, 0, 0xFFFFFFFFu, 0x7FFFFFFFu,
                           &from_start));
  // Only the shared round proves the range lock, because the share modes of both sides agree
  // there. In the exclusive round the node's open for reading and writing is already enough to
  // refuse ConfigTool.
  for (const LockKind sharing : {LockKind::kShared, LockKind::kExclusive}) {
    Handle ours;
    const Access access = sharing == LockKind::kShared ? Access::kRead : Access::kReadWrite;
    const platform::host::Outcome outcome = OpenFile("node1.cfg", access, Creation::kExisting, sharing, ours);
    EXPECT_EQ(outcome.fault, Fault::kHeld) << static_cast<int>(sharing);
    host_.Close(ours);
  }
  ::UnlockFileEx(node.Get(), 0, 0xFFFFFFFFu, 0x7FFFFFFFu, &from_start);
  // The node's handle is still open here, so this success shows that the lock alone stood in the
  // way. It also needs ConfigTool's shared open to share writing, which the node's handle has.
  Handle ours;
  EXPECT_FALSE(OpenFile("node1.cfg", Access::kRead, Creation::kExisting, LockKind::kShared, ours).Failed());
  host_.Close(ours);
}

TEST_F(FilesTest, CreationAsAsked) {
  Handle file;
  // A refused kExisting must leave nothing behind: the kNew open of the same name that follows
  // would otherwise find the file and fail.
  EXPECT_EQ(OpenFile("maint.tmp", Access::kRead, Creation::kExisting, LockKind::kShared, file).fault, Fault::kMissing);
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  host_.Close(file);
  EXPECT_TRUE(Exists("maint.tmp"));
  EXPECT_EQ(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).fault, Fault::kExists);
  // kIfMissing is tried both ways: here on a file that exists and below on umn.dat, which has to
  // be created.
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kIfMissing, LockKind::kExclusive, file).Failed());
  host_.Close(file);
  ASSERT_FALSE(OpenFile("umn.dat", Access::kReadWrite, Creation::kIfMissing, LockKind::kExclusive, file).Failed());
  host_.Close(file);
  EXPECT_TRUE(Exists("umn.dat"));
}

TEST_F(FilesTest, NamesNoDirectoryCanHoldAreMissing) {
  MakeFile("player.dat", "records");
  // On NTFS a colon names a second stream of player.dat, and the others hold a parent step, a
  // separator, a wildcard or no name at all. kIfMissing would permit creation, so kMissing shows
  // that the name itself was turned down.
  for (const char* name : {"player.dat:hidden", "..", "DATA/player.dat", "*.dat", ""}) {
    Handle file;
    EXPECT_EQ(OpenFile(name, Access::kReadWrite, Creation::kIfMissing, LockKind::kExclusive, file).fault,
              Fault::kMissing)
        << name;
    EntryStatus status;
    EXPECT_EQ(host_.StatusAt(directory_, name, status).fault, Fault::kMissing) << name;
  }
  // Neither the stream name nor the path through DATA reached the real file.
  EXPECT_EQ(Contents("player.dat"), "records");
}

TEST_F(FilesTest, DeviceNamesAreFilesLikeAnyOther) {
  // A name the game's account chose: never the console, a port or NUL.
  for (const char* name : {"CON", "nul", "COM1.dat", "trailing."}) {
    Handle file;
    ASSERT_FALSE(OpenFile(name, Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed()) << name;
    // The name serves as the content, which gives each file a size of its own to check: 3 for
    // "CON", 8 for "COM1.dat", 9 for "trailing.". A device would not report such a size.
    ASSERT_FALSE(host_.WriteAt(file, 0, Bytes(name)).Failed());
    EntryStatus status;
    ASSERT_FALSE(host_.FileStatus(file, status).Failed());
    EXPECT_EQ(status.kind, EntryKind::kFile) << name;
    EXPECT_EQ(status.size, static_cast<std::int64_t>(std::strlen(name)));
    host_.Close(file);
  }
  std::vector<std::string> names;
  ASSERT_FALSE(host_.ListNames(directory_, names).Failed());
  // A directory promises no order, so the names are sorted by byte: capitals come first, and
  // "COM1.dat" precedes "CON" because M comes before N. The list also shows that the final dot
  // survived and that "." and ".." are left out.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"COM1.dat", "CON", "nul", "trailing."}));
}

TEST_F(FilesTest, PathsLongerThanWindowsOldLimit) {
  std::string relative;
  std::wstring path = path_;
  // Six levels of a separator and 60 letters add 366 characters, past MAX_PATH (260) whatever the
  // temporary folder's own length. The same names are gathered twice, with slashes for the host
  // and backslashes for Win32.
  for (int depth = 0; depth < 6; ++depth) {
    const std::string name(60, static_cast<char>('a' + depth));
    relative += "/" + name;
    path += L"\\" + *platform::WideFromUtf8(name);
    ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << ::GetLastError();
  }
  ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
  Handle deep, file;
  std::string refused;
  ASSERT_FALSE(host_.HoldDirectory(host_path_ + relative, deep, refused).Failed());
  EntryStatus status;
  ASSERT_FALSE(host_.Open(deep, "player.dat", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file, status)
                   .Failed());
  ASSERT_FALSE(host_.WriteAt(file, 0, Bytes("deep")).Failed());
  host_.Close(file);
  ASSERT_FALSE(host_.Delete(deep, "player.dat").Failed());
  host_.Close(deep);
}

TEST_F(FilesTest, ADirectoryDoesNotOpenAsAFile) {
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA").c_str(), nullptr));
  Handle file;
  // An existing directory is told apart from an absent name, which would give kMissing.
  EXPECT_EQ(OpenFile("DATA", Access::kRead, Creation::kExisting, LockKind::kShared, file).fault, Fault::kNoAccess);
}

TEST_F(FilesTest, ReadAndWriteAtOffsets) {
  Handle file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 0, Bytes("abcdef")).Failed());
  // "abcdef" becomes "abXYef", six bytes long. The next write starts at 10, so bytes 6 to 9 become
  // the gap and the file ends at 13.
  ASSERT_FALSE(host_.WriteAt(file, 2, Bytes("XY")).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 10, Bytes("end")).Failed());  // past the end: a gap of zeros

  // The filler is not zero, so zeros found in the gap must have come from the file.
  std::vector<std::uint8_t> buffer(32, 0xEE);
  std::size_t got = 0;
  ASSERT_FALSE(host_.ReadAt(file, 0, buffer, got).Failed());
  ASSERT_EQ(got, 13u);
  // The length is passed explicitly because the literal contains zeros, at the first of which a
  // plain conversion would stop.
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 13), std::string("abXYef\0\0\0\0end", 13));

  // Eight bytes are asked for at offset 11 of 13, which leaves two.
  ASSERT_FALSE(host_.ReadAt(file, 11, std::span(buffer).first(8), got).Failed());
  EXPECT_EQ(got, 2u);  // fewer only at the end
  // Reading wholly past the end succeeds with a count of 0, whereas a negative offset is a
  // failure.
  ASSERT_FALSE(host_.ReadAt(file, 100, std::span(buffer).first(8), got).Failed());
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(host_.ReadAt(file, -1, std::span(buffer).first(8), got).Failed());

  ASSERT_FALSE(host_.Truncate(file, 4).Failed());
  EntryStatus status;
  ASSERT_FALSE(host_.FileStatus(file, status).Failed());
  EXPECT_EQ(status.size, 4);
  ASSERT_FALSE(host_.Flush(file).Failed());
  host_.StartWriteback(file, 0, 4);
  host_.Close(file);
  // Read only after Close: the exclusive open would have refused the plain open that Contents
  // makes.
  EXPECT_EQ(Contents("player.dat"), "abXY");
  // A closed handle, or none at all, is no file.
  EXPECT_TRUE(host_.WriteAt(file, 0, Bytes("z")).Failed());
  // directory_ is open, yet it holds a directory, and a write to it has to fail as well.
  EXPECT_TRUE(host_.WriteAt(directory_, 0, Bytes("z")).Failed());
  host_.Close(Handle{});
}

TEST_F(FilesTest, LargeTransfersComeWhole) {
  // The odd 17 bytes and the offset of 5 keep the transfer off any round boundary.
  std::vector<std::uint8_t> bytes(3 * 1024 * 1024 + 17);
  // i * 31 alone would repeat every 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 and byte
  // 256 is 1. A piece of the transfer put in the wrong place therefore shows in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
  Handle file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 5, bytes).Failed());
  std::vector<std::uint8_t> back(bytes.size());
  std::size_t got = 0;
  ASSERT_FALSE(host_.ReadAt(file, 5, back, got).Failed());
  EXPECT_EQ(got, bytes.size());
  EXPECT_TRUE(back == bytes);
  host_.Close(file);
}

TEST_F(FilesTest, TheOpenedFilesOwnStatusAndIdentity) {
  MakeFile("player.dat", "0123456789");
  MakeFile("other.dat", "x");
  Handle file, other;
  EntryStatus opened, other_opened, named;
  ASSERT_FALSE(host_.Open(directory_, "player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, file, opened)
                   .Failed());
  ASSERT_FALSE(
      host_.Open(directory_, "other.dat", Access::kRead, Creation::kExisting, LockKind::kShared, other, other_opened)
          .Failed());
  // Asked by name while the file is open, so the identity found through the handle and the one
  // found through the directory can be compared.
  ASSERT_FALSE(host_.StatusAt(directory_, "player.dat", named).Failed());
  EXPECT_EQ(opened.kind, EntryKind::kFile);
  EXPECT_EQ(opened.size, 10);
  EXPECT_EQ(opened.links, 1u);
  EXPECT_NE(opened.identity.file, 0u);
  EXPECT_EQ(opened.identity, named.identity);
  // Identities differ while their volumes agree, so it is the file part that tells two files of
  // one volume apart.
  EXPECT_NE(opened.identity, other_opened.identity);
  EXPECT_EQ(opened.identity.volume, other_opened.identity.volume);
  // The time is the file's own, in seconds since 1970.
  FILETIME written{};
  // 7 is FILE_SHARE_READ, FILE_SHARE_WRITE and FILE_SHARE_DELETE together (1 + 2 + 4).
  ASSERT_TRUE(::GetFileTime(Win32Handle(NodeOpen("player.dat", GENERIC_READ, 7)).Get(), nullptr, nullptr, &written));
  // A FILETIME counts 100-nanosecond steps from 1601: ten million make a second, and
  // 11,644,473,600 seconds lie between 1601 and 1970. 116,444,736,015,000,000 gives 11,644,473,601
  // after the division, which drops the half second, and so 1.
  const std::int64_t seconds =
      static_cast<std::int64_t>(((static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime) /
                                10'000'000ULL) -
      11'644'473'600LL;
  EXPECT_EQ(opened.modified, seconds);
  host_.Close(other);
  host_.Close(file);
}

TEST_F(FilesTest, ReadOnlyIsTheFilesAttribute) {
  MakeFile("player.dat", "r");
  MakeFile("other.dat", "w");
  // Both files are opened with kRead, so the differing answers can only come from this attribute
  // and not from the access asked for.
  ASSERT_TRUE(::SetFileAttributesW(PathOf("player.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  Handle file;
  EntryStatus status;
  ASSERT_FALSE(host_.Open(directory_, "player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, file, status)
                   .Failed());
  EXPECT_TRUE(status.read_only);
  host_.Close(file);
  ASSERT_FALSE(host_.Open(directory_, "other.dat", Access::kRead, Creation::kExisting, LockKind::kShared, file, status)
                   .Failed());
  EXPECT_FALSE(status.read_only);
  host_.Close(file);
}

TEST_F(FilesTest, DiskRoomIsWhatThisUserMayFill) {
  Handle file;
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  platform::host::DiskRoom room;
  ASSERT_FALSE(host_.DiskRoomOf(file, room).Failed());
  host_.Close(file);
  ULARGE_INTEGER free_to_caller{}, total{}, free_total{};
  ASSERT_TRUE(::GetDiskFreeSpaceExW(path_.c_str(), &free_to_caller, &total, &free_total));
  // A unit of 0 would pass the remainder check below, so it is ruled out first.
  ASSERT_GT(room.unit, 0u);
  EXPECT_EQ(room.unit % 512, 0u);
  // Other programs write meanwhile: the two looks agree within a few megabytes.
  const double mine = static_cast<double>(room.free_units) * static_cast<double>(room.unit);
  // Compared with the caller's figure, which respects a disk quota, and not with free_total, the
  // free space of the whole volume.
  EXPECT_NEAR(mine, static_cast<double>(free_to_caller.QuadPart), 64.0 * 1024 * 1024);
}

TEST_F(FilesTest, OwnerAndPermissionsTakenFromTheReplacedFile) {
  MakeFile("player.dat", "old");
  // The old file readable by everyone and writable by its owner alone, and
  // not inheriting what the directory gives.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  // In this text P blocks inheritance, the first entry gives full access to the owner (OW) and the
  // second gives reading to everyone (WD).
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", SDDL_REVISION_1,
                                                                     &wanted, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  // `dacl` points into `wanted`, so the descriptor may be freed only after the permissions have
  // been set.
  ASSERT_TRUE(::GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
  std::wstring old_path = PathOf("player.dat");
  // Only the list itself is passed on, not the descriptor's P flag, so
  // PROTECTED_DACL_SECURITY_INFORMATION has to ask for the block on inheritance.
  ASSERT_EQ(::SetNamedSecurityInfoW(old_path.data(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    dacl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  ::LocalFree(wanted);

  Handle model, file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, model).Failed());
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  // The first handle receives and the second is the model.
  ASSERT_FALSE(host_.TakeOwnerAndPermissions(file, model).Failed());
  host_.Close(file);
  host_.Close(model);

  // Turns a file's permissions into text, so that two files compare as strings, the inheritance
  // flag included.
  const auto dacl_text = [&](const std::string& name) {
    std::wstring path = PathOf(name);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL found = nullptr;
    if (::GetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &found,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
      return std::wstring(L"<error>");
    }
    wchar_t* text = nullptr;
    ::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                           nullptr);
    // Copied before the system's buffer is freed.
    std::wstring copy = text != nullptr ? text : L"<none>";
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return copy;
  };
  EXPECT_EQ(dacl_text("maint.tmp"), dacl_text("player.dat"));
  EXPECT_NE(dacl_text("player.dat").find(L"WD"), std::wstring::npos) << "the model's own permissions were set";
}

}  // namespace
}  // namespace windows_host_test
