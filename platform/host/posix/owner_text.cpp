/*
 * Builds the "owner:group mode" text from a file's status, looking up both names and falling back
 * to the numbers.
 */
#include "platform/host/posix/owner_text.h"

#include <grp.h>
#include <pwd.h>

#include <cstdio>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kNameBuffer = 16 * 1024;

std::string AccountName(uid_t owner) {
  std::vector<char> buffer(kNameBuffer);
  passwd entry {};
  passwd* found = nullptr;
  // An unknown account is no error: the call returns 0 with `found` null. The name lies in
  // `buffer`, so it is copied out on return.
  if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return std::to_string(owner);
}

std::string GroupName(gid_t group) {
  std::vector<char> buffer(kNameBuffer);
  struct group entry {};
  struct group* found = nullptr;
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->gr_name;
  return std::to_string(group);
}

}  // namespace

std::string OwnerAndModeText(const struct stat& status) {
  char mode[8];
  // The mask drops the file type but keeps the set-id and sticky bits: 0100660 prints as 0660.
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return AccountName(status.st_uid) + ":" + GroupName(status.st_gid) + " " + mode;
}

}  // namespace platform
