// Windows paths: a drive letter with its root ("C:\", "C:/"), or a share
// ("\\server\share\"); names are separated by '\' or '/'. A path that starts
// with a separator alone, or a drive letter without one, is the current
// drive's or that drive's current directory's: taken as relative, from the
// directory the command was started in.
#include "platform/host/path_syntax.h"

namespace platform::host {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t PathRootLength(std::string_view path) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && IsPathSeparator(path[2])) return 3;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    // The server's and the share's names, and the separator after them.
    std::size_t at = 2;
    for (int name = 0; name < 2; ++name) {
      while (at < path.size() && !IsPathSeparator(path[at])) ++at;
      if (name == 0 && at < path.size()) ++at;
    }
    return at < path.size() ? at + 1 : at;
  }
  return 0;
}

}  // namespace platform::host
