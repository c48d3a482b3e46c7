#include "app/cli/host_path.h"

#include "platform/files/dos_path.h"

namespace app::cli {

std::string HostPathFrom(const std::string& start_directory, std::string_view path) {
  std::string host = (!path.empty() && path.front() == '/') ? "/" : start_directory;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    if (!component.empty() && component != ".") host = platform::JoinHostPath(host, component);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return host;
}

}  // namespace app::cli
