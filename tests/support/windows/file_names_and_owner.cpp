// The names and the owner of an entry from a handle on the entry itself (a
// reparse point not followed): the count of its names, which the C runtime's
// stat always gives as one, and its owner and group SIDs.
#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "tests/support/file_state.h"

namespace test_support {
namespace {

std::string TextOf(PSID sid) {
  LPSTR text = nullptr;
  if (sid == nullptr || !::ConvertSidToStringSidA(sid, &text)) return "?";
  std::string result(text);
  ::LocalFree(text);
  return result;
}

}  // namespace

bool NamesAndOwnerOf(const std::filesystem::path& path, std::uintmax_t& links, std::string& owner) {
  const HANDLE entry = ::CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  PSID user = nullptr;
  PSID group = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const bool told = ::GetFileInformationByHandle(entry, &info) &&
                    ::GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION,
                                      &user, &group, nullptr, nullptr, &descriptor) == ERROR_SUCCESS;
  ::CloseHandle(entry);
  if (!told) return false;
  links = info.nNumberOfLinks;
  owner = TextOf(user) + ":" + TextOf(group);
  ::LocalFree(descriptor);
  return true;
}

}  // namespace test_support
