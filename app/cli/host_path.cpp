#include "app/cli/host_path.h"

#include <string>

#include "platform/files/dos_path.h"
#include "platform/host/path_syntax.h"

namespace app::cli {

std::string HostPathFrom(const std::string& start_directory, std::string_view path) {
  const std::size_t root = platform::host::PathRootLength(path);
  std::string host = start_directory;
  if (root > 0) {
    // The root in the file services' spelling: names joined by '/'.
    host = path.substr(0, root);
    for (char& c : host) {
      if (platform::host::IsPathSeparator(c)) c = '/';
    }
    path.remove_prefix(root);
  }
  while (!path.empty()) {
    std::size_t separator = 0;
    while (separator < path.size() && !platform::host::IsPathSeparator(path[separator])) ++separator;
    const std::string_view component = path.substr(0, separator);
    if (!component.empty() && component != ".") host = platform::JoinHostPath(host, component);
    if (separator == path.size()) break;
    path.remove_prefix(separator + 1);
  }
  return host;
}

}  // namespace app::cli
