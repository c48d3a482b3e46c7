// Directories on the Windows host: held from the root, never renamed away
// while held, listed with the real attributes; drive roots and the current
// directory; reparse points as links.
#include <windows.h>
#include <aclapi.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/windows/under_wine.h"
#include "windows_host_fixture.h"

namespace windows_host_test {
namespace {

using platform::host::EntryKind;
using platform::host::EntryStatus;
using platform::host::Fault;
using platform::host::Handle;
using platform::host::ListedEntry;

using DirectoriesTest = WindowsHostTest;

// Each row holds a directory by its full host path and checks the fault, the handle and the
// refused name together. The fault tells of the first name that stops the walk: MAIL/x is missing
// because MAIL is, while player.dat/x is kNotDirectory because player.dat exists but cannot be
// entered.
TEST_F(DirectoriesTest, HeldFromTheRoot) {
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA").c_str(), nullptr));
  MakeFile("player.dat", "r");
  struct Case {
    std::string path;
    Fault fault;
  };
  const Case cases[] = {
      {host_path_ + "/DATA", Fault::kNone},
      {host_path_ + "/data", Fault::kNone},  // the file system's own case rules
      {host_path_ + "/DATA/../DATA/.", Fault::kNone},
      {host_path_ + "/MAIL", Fault::kMissing},
      {host_path_ + "/MAIL/x", Fault::kMissing},
      {host_path_ + "/player.dat", Fault::kNotDirectory},
      {host_path_ + "/player.dat/x", Fault::kNotDirectory},
      {"DATA", Fault::kMissing},  // not a host path
      {host_path_ + "/DATA:stream", Fault::kMissing},
  };
  for (const Case& c : cases) {
    // New for each row, so a handle left from an earlier row cannot pass for this one's.
    Handle held;
    std::string refused;
    const platform::host::Outcome outcome = host_.HoldDirectory(c.path, held, refused);
    EXPECT_EQ(outcome.fault, c.fault) << c.path << " (" << outcome.system_code << ")";
    EXPECT_EQ(held.Valid(), c.fault == Fault::kNone) << c.path;
    // Stays empty even where the call fails: a missing name or a file on the way is no refused
    // link.
    EXPECT_TRUE(refused.empty());
    // Runs for the failed rows too, so Close is also given handles that hold nothing.
    host_.Close(held);
  }
  Handle root;
  std::string refused;
  // A drive root has no names after it to walk. What it lists depends on the machine, so only the
  // success of the listing is checked.
  ASSERT_FALSE(host_.HoldDirectory("C:/", root, refused).Failed());
  std::vector<std::string> names;
  EXPECT_FALSE(host_.ListNames(root, names).Failed());
  host_.Close(root);
}

TEST_F(DirectoriesTest, NoNameOnTheWayIsRenamedWhileHeld) {
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA\\SUB").c_str(), nullptr));
  Handle held;
  std::string refused;
  ASSERT_FALSE(host_.HoldDirectory(host_path_ + "/DATA/SUB", held, refused).Failed());
  // Plain Windows calls, not those of host_, show that the file system itself refuses the rename
  // while the handle is open.
  EXPECT_FALSE(::MoveFileExW(PathOf("DATA\\SUB").c_str(), PathOf("SUB2").c_str(), 0));
  // Renaming DATA would carry SUB off to another path, so the hold has to cover the parents as
  // well as the last name.
  EXPECT_FALSE(::MoveFileExW(PathOf("DATA").c_str(), PathOf("DATA2").c_str(), 0)) << "a parent on the way";
  // SUB is still empty here, so the refusal comes from the hold and not from anything in the
  // folder.
  EXPECT_FALSE(::RemoveDirectoryW(PathOf("DATA\\SUB").c_str()));
  // The names in it come and go as ever.
  MakeFile("DATA\\SUB\\m1.dat", "mail");
  // Deleting by a name in the held handle also shows that the hold leaves the folder's contents
  // free to change.
  EXPECT_FALSE(host_.Delete(held, "m1.dat").Failed());
  host_.Close(held);
  // The same rename now succeeds, which proves that the hold caused the refusals above, and that
  // closing the one handle releases the parents too.
  EXPECT_TRUE(::MoveFileExW(PathOf("DATA").c_str(), PathOf("DATA2").c_str(), 0)) << ::GetLastError();
}

// A folder held by its name in a held one is the user's, and can be neither
// renamed nor removed until it is closed, while files in it come and go.
TEST_F(DirectoriesTest, AFolderHeldByItsNameStaysWhereItIs) {
  ASSERT_TRUE(::CreateDirectoryW(PathOf("NEW").c_str(), nullptr));
  Handle held;
  ASSERT_FALSE(host_.HoldDirectoryAt(directory_, "NEW", held).Failed());
  EXPECT_TRUE(host_.OwnedByUser(held));
  EXPECT_FALSE(::MoveFileExW(PathOf("NEW").c_str(), PathOf("MOVED").c_str(), 0));
  // NEW has no files yet, so only the open handle can make this fail.
  EXPECT_TRUE(host_.RemoveEmptyDirectory(directory_, "NEW").Failed());
  MakeFile("NEW\\player.dat", "copy");
  EXPECT_FALSE(host_.Delete(held, "player.dat").Failed());
  host_.Close(held);
  // Needs both steps before it: player.dat deleted, so that the folder is empty, and the handle
  // closed.
  EXPECT_FALSE(host_.RemoveEmptyDirectory(directory_, "NEW").Failed());
  // Looks the name up again, because Windows can accept a removal and keep the entry until its
  // last handle is closed.
  EXPECT_EQ(::GetFileAttributesW(PathOf("NEW").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The two faults let a caller tell a name that is taken by a file from one that is not there.
TEST_F(DirectoriesTest, AFileIsNoFolderToHold) {
  MakeFile("player.dat", "records");
  Handle held;
  EXPECT_EQ(host_.HoldDirectoryAt(directory_, "player.dat", held).fault, Fault::kNotDirectory);
  EXPECT_EQ(host_.HoldDirectoryAt(directory_, "MISSING", held).fault, Fault::kMissing);
}

TEST_F(DirectoriesTest, ListingCarriesTheRealAttributes) {
  MakeFile("player.dat", "0123456789");
  MakeFile("locked.dat", "r");
  MakeFile("secret.dat", "h");
  MakeFile("io.sys", "s");
  ASSERT_TRUE(::CreateDirectoryW(PathOf("DATA").c_str(), nullptr));
  ASSERT_TRUE(::SetFileAttributesW(PathOf("locked.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::SetFileAttributesW(PathOf("secret.dat").c_str(), FILE_ATTRIBUTE_HIDDEN));
  // Two marks on one entry show that hidden and system are reported independently of each other.
  ASSERT_TRUE(::SetFileAttributesW(PathOf("io.sys").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));

  std::vector<ListedEntry> entries;
  ASSERT_FALSE(host_.ListEntries(directory_, entries).Failed());
  // The order of a listing is up to the file system. Sorting by bytes puts capitals first, so DATA
  // comes before io.sys, as in the expected table.
  std::sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
  struct Expected {
    const char* name;
    EntryKind kind;
    bool read_only, hidden, system;
  };
  const Expected expected[] = {
      {"DATA", EntryKind::kDirectory, false, false, false},
      {"io.sys", EntryKind::kFile, false, true, true},
      {"locked.dat", EntryKind::kFile, true, false, false},
      {"player.dat", EntryKind::kFile, false, false, false},
      {"secret.dat", EntryKind::kFile, false, true, false},
  };
  // Must stop the test on a mismatch, since the loop below uses the index of entries to read
  // expected.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].status.kind, expected[i].kind) << expected[i].name;
    EXPECT_EQ(entries[i].status.read_only, expected[i].read_only) << expected[i].name;
    EXPECT_EQ(entries[i].status.hidden, expected[i].hidden) << expected[i].name;
    EXPECT_EQ(entries[i].status.system, expected[i].system) << expected[i].name;
  }
  // Index 3 is player.dat after the sort, and its text 0123456789 is ten bytes long.
  EXPECT_EQ(entries[3].status.size, 10);

  // The name's own status tells the same marks.
  EntryStatus status;
  ASSERT_FALSE(host_.StatusAt(directory_, "io.sys", status).Failed());
  EXPECT_TRUE(status.hidden && status.system && !status.read_only);

  std::vector<std::string> names, at_path;
  ASSERT_FALSE(host_.ListNames(directory_, names).Failed());
  // Lists the same folder by its path instead of by the held handle; after sorting, both must give
  // the same names.
  ASSERT_FALSE(host_.ListNamesAtPath(host_path_, at_path).Failed());
  std::sort(names.begin(), names.end());
  std::sort(at_path.begin(), at_path.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DATA", "io.sys", "locked.dat", "player.dat", "secret.dat"}));
  EXPECT_EQ(at_path, names);
}

TEST_F(DirectoriesTest, AnEmptyDirectoryListsNothing) {
  // The leftover name shows that ListNames replaces what the vector held instead of adding to it.
  std::vector<std::string> names{"stale"};
  ASSERT_FALSE(host_.ListNames(directory_, names).Failed());
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(host_.ListNamesAtPath(host_path_ + "/MAIL", names).fault, Fault::kMissing);
}

TEST_F(DirectoriesTest, MakeDirectory) {
  ASSERT_FALSE(host_.MakeDirectory(directory_, "MAIL", 0755).Failed());
  EntryStatus status;
  ASSERT_FALSE(host_.StatusAt(directory_, "MAIL", status).Failed());
  EXPECT_EQ(status.kind, EntryKind::kDirectory);
  // A second call must report the existing folder and not count as success, so a caller knows
  // whether it made the folder itself.
  EXPECT_EQ(host_.MakeDirectory(directory_, "MAIL", 0755).fault, Fault::kExists);
}

TEST_F(DirectoriesTest, PathStatusAndStatusAtAgree) {
  MakeFile("player.dat", "abc");
  EntryStatus at, by_path;
  ASSERT_FALSE(host_.StatusAt(directory_, "player.dat", at).Failed());
  ASSERT_FALSE(host_.PathStatus(host_path_ + "/player.dat", by_path).Failed());
  // The identity has to match whichever way the file was reached, or the two calls could not be
  // used to recognise the same file.
  EXPECT_EQ(at.identity, by_path.identity);
  EXPECT_EQ(by_path.size, 3);
  EXPECT_EQ(host_.PathStatus(host_path_ + "/gone.dat", by_path).fault, Fault::kMissing);
  EXPECT_EQ(host_.StatusAt(directory_, "gone.dat", at).fault, Fault::kMissing);
}

TEST_F(DirectoriesTest, ASecondNameIsTheSameFile) {
  MakeFile("player.dat", "abc");
  if (!::CreateHardLinkW(PathOf("again.dat").c_str(), PathOf("player.dat").c_str(), nullptr)) {
    GTEST_SKIP() << "this file system makes no hard links (error " << ::GetLastError() << ")";
  }
  EntryStatus first, second;
  ASSERT_FALSE(host_.StatusAt(directory_, "player.dat", first).Failed());
  ASSERT_FALSE(host_.StatusAt(directory_, "again.dat", second).Failed());
  // Identity belongs to the file and not to its name, so two names with equal identity are one
  // file.
  EXPECT_EQ(first.identity, second.identity);
  EXPECT_EQ(first.links, 2u);
}

TEST_F(DirectoriesTest, DriveRootsAndTheCurrentDirectory) {
  const std::vector<platform::host::DriveRoot> roots = host_.DriveRoots();
  ASSERT_FALSE(roots.empty());
  for (std::size_t i = 0; i < roots.size(); ++i) {
    EXPECT_TRUE(roots[i].letter >= 'A' && roots[i].letter <= 'Z');
    // The braces build a string of three characters, so letter C gives C:/ with the slash that
    // marks a root.
    EXPECT_EQ(roots[i].host_directory, (std::string{roots[i].letter, ':', '/'}));
    if (i > 0) {
      // Strictly less, so the roots are in order and no letter appears twice.
      EXPECT_LT(roots[i - 1].letter, roots[i].letter);
    }
  }
  EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [](const auto& root) { return root.letter == 'C'; }));

  wchar_t before[MAX_PATH + 1];
  ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH + 1, before), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(path_.c_str()));
  std::string current;
  // The outcome is checked only after the old directory is set again: a failing ASSERT leaves the
  // test at once, and the current directory belongs to the whole process.
  const platform::host::Outcome outcome = host_.CurrentDirectory(current);
  ::SetCurrentDirectoryW(before);
  ASSERT_FALSE(outcome.Failed());
  EXPECT_EQ(current, host_path_);
  EXPECT_GT(host_.ProcessNumber(), 0);
}

// A junction at `link` leading to the directory `target` (both verbatim);
// false where the file system makes none.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  // A junction is a directory carrying reparse data, so an empty directory is made first and then
  // turned into one.
  if (!::CreateDirectoryW(link.c_str(), nullptr)) return false;
  // Backup semantics are needed to open a directory at all; the reparse flag opens the entry
  // itself and not what it might lead to.
  Win32Handle handle(::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.Valid()) return false;
  const std::wstring substitute = L"\\??\\" + target.substr(4);  // "\\?\C:\x" as "\??\C:\x"
  // The print name is the form shown to people, without a prefix. Dropping four characters relies
  // on target being verbatim; substr throws if it is shorter than that.
  const std::wstring print = target.substr(4);
  const auto substitute_bytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
  const auto print_bytes = static_cast<USHORT>(print.size() * sizeof(wchar_t));
  // Sixteen bytes of header, then each name with a two-byte terminator. For a target of \\?\C:\x
  // the substitute name is 8 characters (16 bytes) and the print name 4 (8 bytes), so the buffer
  // is 16 + 16 + 2 + 8 + 2 = 44 bytes. The vector starts zeroed, which supplies the terminators
  // and the reserved field.
  std::vector<unsigned char> buffer(16 + substitute_bytes + 2 + print_bytes + 2);
  const auto put16 = [&](std::size_t at, USHORT value) { std::memcpy(buffer.data() + at, &value, 2); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, 4);
  // The length leaves out the first eight bytes, which hold the tag, this length and the reserved
  // field: 44 gives 36.
  put16(4, static_cast<USHORT>(buffer.size() - 8));
  put16(8, 0);
  put16(10, substitute_bytes);
  // Name offsets count from byte 16, where the names begin. In the example the print name is at
  // offset 18, which is byte 34 of the buffer, where the second copy below puts it.
  put16(12, static_cast<USHORT>(substitute_bytes + 2));
  put16(14, print_bytes);
  std::memcpy(buffer.data() + 16, substitute.data(), substitute_bytes);
  std::memcpy(buffer.data() + 16 + substitute_bytes + 2, print.data(), print_bytes);
  DWORD returned = 0;
  const bool made = ::DeviceIoControl(handle.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != FALSE;
  if (!made) ::RemoveDirectoryW(link.c_str());
  return made;
}

TEST_F(DirectoriesTest, AJunctionIsALink) {
  ASSERT_TRUE(::CreateDirectoryW(PathOf("ELSEWHERE").c_str(), nullptr));
  MakeFile("ELSEWHERE\\player.dat", "there");
  if (!MakeJunction(PathOf("MAIL"), PathOf("ELSEWHERE"))) {
    GTEST_SKIP() << "this system makes no junctions (error " << ::GetLastError() << ")";
  }
  EntryStatus status;
  ASSERT_FALSE(host_.StatusAt(directory_, "MAIL", status).Failed());
  // The status describes the junction itself; kDirectory here would mean that it had been
  // followed.
  EXPECT_EQ(status.kind, EntryKind::kLink);
  std::vector<ListedEntry> entries;
  ASSERT_FALSE(host_.ListEntries(directory_, entries).Failed());
  const auto mail = std::find_if(entries.begin(), entries.end(), [](const ListedEntry& e) { return e.name == "MAIL"; });
  // Must stop the test if MAIL is not listed, because the next line dereferences the iterator.
  ASSERT_NE(mail, entries.end());
  EXPECT_EQ(mail->status.kind, EntryKind::kLink);
  // A file is never opened through it, nor deleted there: the link goes, not what it leads to.
  Handle file;
  EXPECT_EQ(OpenFile("MAIL", platform::host::Access::kRead, platform::host::Creation::kExisting,
                     platform::host::LockKind::kShared, file)
                .fault,
            Fault::kIsLink);
  // This user made it, so a walk follows it, to the directory it leads to.
  Handle held;
  std::string refused;
  ASSERT_FALSE(host_.HoldDirectory(host_path_ + "/MAIL", held, refused).Failed());
  EXPECT_TRUE(refused.empty());
  EntryStatus there;
  ASSERT_FALSE(host_.StatusAt(held, "player.dat", there).Failed());
  // The text "there" is five bytes long, so the size shows that the held handle leads into
  // ELSEWHERE.
  EXPECT_EQ(there.size, 5);
  host_.Close(held);
  // Comes after the handle is closed, as a held directory cannot be removed.
  ASSERT_FALSE(host_.Delete(directory_, "MAIL").Failed());
  EXPECT_EQ(Contents("ELSEWHERE\\player.dat"), "there");
}

// Gives the entry at `path` to `owner`, as the game's account would own a
// junction it made; false where this process may not (it needs the restore
// privilege of an administrator).
bool GiveAway(const std::wstring& path, WELL_KNOWN_SID_TYPE owner) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // AdjustTokenPrivileges reports success even when the token lacks the privilege, and tells so
  // only through the last error. That is why GetLastError is part of the condition and directly
  // follows the call.
  const bool enabled = ::LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid) &&
                       ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                       ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  if (!enabled) return false;
  unsigned char sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  if (!::CreateWellKnownSid(owner, nullptr, sid, &size)) return false;
  // Asks only for the right to change the owner. Without the reparse flag the junction would be
  // followed, and ELSEWHERE would change hands instead of MAIL.
  Win32Handle handle(::CreateFileW(path.c_str(), WRITE_OWNER, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // SetSecurityInfo returns an error code and not a BOOL, hence the comparison; an invalid handle
  // ends the condition before the call.
  return handle.Valid() && ::SetSecurityInfo(handle.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid, nullptr,
                                             nullptr, nullptr) == ERROR_SUCCESS;
}

// A junction that the game's account (here the Users group) owns may lead
// anywhere: the walk stops there, naming it, and never follows it.
TEST_F(DirectoriesTest, AJunctionOfAnotherAccountIsRefused) {
  SKIP_UNDER_WINE("makes no junctions");
  ASSERT_TRUE(::CreateDirectoryW(PathOf("ELSEWHERE").c_str(), nullptr));
  MakeFile("ELSEWHERE\\player.dat", "there");
  if (!MakeJunction(PathOf("MAIL"), PathOf("ELSEWHERE"))) {
    GTEST_SKIP() << "this file system makes no junctions (error " << ::GetLastError() << ")";
  }
  // Has to follow MakeJunction, which leaves this user as the owner, and such a junction would be
  // followed as in the test above.
  if (!GiveAway(PathOf("MAIL"), WinBuiltinUsersSid)) GTEST_SKIP() << "giving a junction away needs an administrator";
  Handle held;
  std::string refused;
  const platform::host::Outcome outcome = host_.HoldDirectory(host_path_ + "/MAIL", held, refused);
  EXPECT_EQ(outcome.fault, Fault::kIsLink);
  // The refused path is the full host path of the junction, so a message can name the exact link
  // that stopped the walk.
  EXPECT_EQ(refused, host_path_ + "/MAIL");
  EXPECT_FALSE(held.Valid());
  host_.Close(held);
}

}  // namespace
}  // namespace windows_host_test
