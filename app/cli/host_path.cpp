/*
 * Resolves a typed path piece by piece: the start is taken off the front, then each component is
 * joined to the host path built so far. Empty components and "." are skipped, so "a//./b" adds
 * only "a" and "b".
 */
#include "app/cli/host_path.h"

#include <string>

#include "platform/files/dos_path.h"
#include "platform/host/path_syntax.h"

namespace app::cli {

std::string HostPathFrom(const std::string& start_directory, std::string_view path) {
  // The root, or the directory the path starts from, as the system takes it.
  const platform::host::TypedPathStart start = platform::host::StartOfTypedPath(path, start_directory);
  std::string host = start.directory;
  path.remove_prefix(start.length);
  while (!path.empty()) {
    std::size_t separator = 0;
    while (separator < path.size() && !platform::host::IsPathSeparator(path[separator])) ++separator;
    const std::string_view component = path.substr(0, separator);
    if (!component.empty() && component != ".") host = platform::JoinHostPath(host, component);
    // The last component has no separator after it; remove_prefix would run past the end.
    if (separator == path.size()) break;
    path.remove_prefix(separator + 1);
  }
  return host;
}

}  // namespace app::cli
