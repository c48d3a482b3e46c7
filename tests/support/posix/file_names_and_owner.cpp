// The names and the owner of an entry as lstat gives them.
#include <sys/stat.h>

#include <string>

#include "tests/support/file_state.h"

namespace test_support {

bool NamesAndOwnerOf(const std::filesystem::path& path, std::uintmax_t& links, std::string& owner) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return false;
  links = static_cast<std::uintmax_t>(status.st_nlink);
  owner = std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
  return true;
}

}  // namespace test_support
