// POSIX paths: the root is "/", names are separated by '/' alone.
#include "platform/host/path_syntax.h"

namespace platform::host {

TypedPathStart StartOfTypedPath(std::string_view path, const std::string& current_directory) {
  if (!path.empty() && path.front() == '/') return {"/", 1};
  return {current_directory, 0};
}

bool IsPathSeparator(char c) { return c == '/'; }

std::string ShownHostPath(const std::string& host_path) { return host_path; }

}  // namespace platform::host
