#pragma once
// How the system spells a path the sysop types (-C DIR): where its root ends
// and which characters separate its names. The file services' own host paths
// are made of the root and names joined by '/', which every system takes.
#include <cstddef>
#include <string_view>

namespace platform::host {

// The length of the root `path` starts with ("/" on POSIX; "C:/", "C:\",
// "\\server\share\" on Windows), 0 where it is relative.
std::size_t PathRootLength(std::string_view path);
// Whether `c` separates two names of a path.
bool IsPathSeparator(char c);

}  // namespace platform::host
