// A folder made for its owner alone (a backup) on the Windows host: its
// access list, read back with the security calls, is protected and open to
// the user running ConfigTool, LocalSystem and the Administrators alone, and
// what is made in it inherits just that; any other folder takes its
// parent's rules.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/host/windows/private_access.h"
#include "tests/support/windows/under_wine.h"
#include "windows_host_fixture.h"

namespace windows_host_test {
namespace {

struct AccessList {
  bool read = false;
  bool is_protected = false;
  std::set<std::string> allowed;  // the accounts' SIDs as text
  bool full_control_handed_down = true;  // every entry
  bool all_inherited = true;
  int denied = 0;
};

std::string SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return "?";
  std::string narrow;
  for (const wchar_t* c = text; *c != L'\0'; ++c) narrow += static_cast<char>(*c);
  ::LocalFree(text);
  return narrow;
}

std::string WellKnown(WELL_KNOWN_SID_TYPE type) {
  unsigned char sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  return ::CreateWellKnownSid(type, nullptr, sid, &size) ? SidText(sid) : "?";
}

AccessList AccessListOf(const std::wstring& path) {
  AccessList list;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
    return list;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  list.read = dacl != nullptr;
  list.is_protected = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(dacl, i, &entry)) continue;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) ++list.denied;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    list.allowed.insert(SidText(const_cast<DWORD*>(&allowed->SidStart)));
    if ((allowed->Mask & FILE_ALL_ACCESS) != FILE_ALL_ACCESS) list.full_control_handed_down = false;
    if ((header->AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) != (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
      list.full_control_handed_down = false;
    if ((header->AceFlags & INHERITED_ACE) == 0) list.all_inherited = false;
  }
  ::LocalFree(descriptor);
  return list;
}

using PrivateFolders = WindowsHostTest;

std::string TheUser() {
  std::vector<unsigned char> user = platform::ThisUserSid();
  return user.empty() ? "?" : SidText(user.data());
}

std::set<std::string> TheUserSystemAndAdministrators() {
  return {TheUser(), WellKnown(WinLocalSystemSid), WellKnown(WinBuiltinAdministratorsSid)};
}

// What wine shows too: it derives an access list from the Unix permission
// bits, and a folder that others may read has an entry for Everyone there.
TEST_F(PrivateFolders, GrantNobodyButTheUserSystemAndAdministrators) {
  ASSERT_FALSE(host_.MakeDirectory(directory_, "brimox-backup", 0700).Failed());
  const AccessList folder = AccessListOf(PathOf("brimox-backup"));
  ASSERT_TRUE(folder.read);
  const std::set<std::string> accounts = TheUserSystemAndAdministrators();
  for (const std::string& account : folder.allowed) EXPECT_EQ(accounts.count(account), 1u) << account;
  EXPECT_EQ(folder.allowed.count(TheUser()), 1u) << "the user";
  EXPECT_EQ(folder.allowed.count(WellKnown(WinWorldSid)), 0u) << "Everyone";
}

TEST_F(PrivateFolders, HaveAProtectedListOfTheirOwnThatFilesInThemInherit) {
  SKIP_UNDER_WINE("keeps no access list of a file's own (it derives one from the Unix permission bits)");
  ASSERT_FALSE(host_.MakeDirectory(directory_, "brimox-backup", 0700).Failed());
  const std::set<std::string> accounts = TheUserSystemAndAdministrators();
  const AccessList folder = AccessListOf(PathOf("brimox-backup"));
  ASSERT_TRUE(folder.read);
  EXPECT_TRUE(folder.is_protected) << "nothing from the parent";
  EXPECT_EQ(folder.allowed, accounts);
  EXPECT_EQ(folder.denied, 0);
  EXPECT_TRUE(folder.full_control_handed_down);

  // A file copied in afterwards keeps to the folder's list.
  MakeFile("brimox-backup\\player.dat", "p");
  const AccessList file = AccessListOf(PathOf("brimox-backup\\player.dat"));
  ASSERT_TRUE(file.read);
  EXPECT_EQ(file.allowed, accounts);
  EXPECT_TRUE(file.all_inherited);
}

TEST_F(PrivateFolders, AnyOtherFolderTakesWhatItsParentHandsDown) {
  SKIP_UNDER_WINE("keeps no access list of a file's own (it derives one from the Unix permission bits)");
  ASSERT_FALSE(host_.MakeDirectory(directory_, "shared", 0755).Failed());
  const AccessList folder = AccessListOf(PathOf("shared"));
  EXPECT_FALSE(folder.is_protected);
}

}  // namespace
}  // namespace windows_host_test
