// POSIX paths: the root is "/", names are separated by '/' alone.
#include "platform/host/path_syntax.h"

namespace platform::host {

std::size_t PathRootLength(std::string_view path) { return !path.empty() && path.front() == '/' ? 1 : 0; }

bool IsPathSeparator(char c) { return c == '/'; }

}  // namespace platform::host
