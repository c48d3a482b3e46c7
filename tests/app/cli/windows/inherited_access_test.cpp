// A file the command line makes in the game folder takes the folder's
// inheritable access rules, as any new file there does: it is written under
// a temporary name in that folder and renamed in place, never made
// elsewhere and moved in (a move keeps the access list a file was made
// with), and never made with an access list of its own. A file that
// replaces another takes the old one's rules and still the folder's.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/windows/under_wine.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// A right no other rule of the folder gives alone, so that the rule is
// told from every other: reading the extended attributes.
constexpr DWORD kMarkedRight = FILE_READ_EA;
constexpr const wchar_t* kUsers = L"S-1-5-32-545";

struct Sid {
  Sid() { ::ConvertStringSidToSidW(kUsers, &sid); }
  ~Sid() { ::LocalFree(sid); }
  PSID sid = nullptr;
};

// Adds "Users may read the extended attributes" to the folder's rules,
// handed down to the files made in it.
bool AddInheritableRule(const std::wstring& folder) {
  PACL old_rules = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &old_rules, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const Sid users;
  EXPLICIT_ACCESSW rule{};
  rule.grfAccessPermissions = kMarkedRight;
  rule.grfAccessMode = GRANT_ACCESS;
  rule.grfInheritance = OBJECT_INHERIT_ACE;
  rule.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  rule.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  rule.Trustee.ptstrName = static_cast<LPWSTR>(users.sid);
  PACL new_rules = nullptr;
  bool set = ::SetEntriesInAclW(1, &rule, old_rules, &new_rules) == ERROR_SUCCESS &&
             ::SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, new_rules, nullptr) == ERROR_SUCCESS;
  ::LocalFree(new_rules);
  ::LocalFree(descriptor);
  return set;
}

struct MarkedRule {
  bool found = false;
  bool inherited = false;  // INHERITED_ACE: handed down, not the file's own
  bool inheritable = false;  // hands itself down further (a folder's)
};

// The rule for Users with the marked right among the entry's rules.
MarkedRule FindMarkedRule(const std::wstring& path) {
  MarkedRule rule;
  PACL rules = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &rules,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return rule;
  }
  const Sid users;
  for (DWORD i = 0; rules != nullptr && i < rules->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(rules, i, &entry)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Mask != kMarkedRight || !::EqualSid(const_cast<DWORD*>(&allowed->SidStart), users.sid)) continue;
    rule.found = true;
    rule.inherited = (header->AceFlags & INHERITED_ACE) != 0;
    rule.inheritable = (header->AceFlags & OBJECT_INHERIT_ACE) != 0;
  }
  ::LocalFree(descriptor);
  return rule;
}

std::vector<std::string> NodeThree(const char* bbs_name) {
  return {"node", "3", "--drop-file", "C:\\DOOR.SYS", "--bbs-name", bbs_name, "--sysop-first", "Ann", "--sysop-last",
          "Lee"};
}

TEST(InheritedAccess, FilesTheCommandsMakeTakeTheFoldersRules) {
  Game game({{1, 0}, {2, 20}});  // player.dat made before the rule: it has none
  const std::wstring folder = fs::path(game.Path()).wstring();
  ASSERT_TRUE(AddInheritableRule(folder)) << ::GetLastError();
  if (!FindMarkedRule(folder).inheritable) {
    // Wine 8 answers the new access list as set and reads back one made of
    // the POSIX mode bits; nor do its new files carry rules marked inherited.
    SKIP_UNDER_WINE("keeps no access lists of its own (they are read back from the mode bits)");
    FAIL() << "the folder's rule was not kept";
  }
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    const char* file;
  };
  const Case cases[] = {
      {"node 3, a new file", NodeThree("Pit"), "node3.cfg"},
      {"node 3 again, replacing it", NodeThree("Other Pit"), "node3.cfg"},
      {"maintain, replacing a player.dat made without the rule", {"maintain"}, "player.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result run = game.Configtool(c.arguments);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const MarkedRule rule = FindMarkedRule((fs::path(game.Path()) / c.file).wstring());
    EXPECT_TRUE(rule.found);
    EXPECT_TRUE(rule.inherited);
  }
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}}));
}

}  // namespace
}  // namespace cli_test
