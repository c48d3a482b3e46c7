#pragma once
// How the system spells a path the sysop types (-C DIR, backup DIR) and how
// it shows one. The file services' own host paths are made of a root and
// names joined by '/', which every system takes.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::host {

// Where a typed path starts: the host directory its first name is looked up
// in, and how many of the typed characters name that directory.
struct TypedPathStart {
  std::string directory;
  std::size_t length = 0;
};

// POSIX: "/" for a path that begins with '/', else `current_directory`.
// Windows, as Windows itself takes them: "C:\", "\\server\share\" and their
// verbatim forms "\\?\C:\", "\\?\UNC\server\share\" (and "\\.\" for "\\?\");
// "\" alone, the root of the current directory's drive or share; "C:"
// without a separator, drive C's current directory (the process's where it
// is on drive C, else the one the command prompt keeps for drive C, else
// its root); anything else, `current_directory`.
TypedPathStart StartOfTypedPath(std::string_view path, const std::string& current_directory);

// Whether `c` separates two names of a path.
bool IsPathSeparator(char c);

// A host path as the system's own programs show it: POSIX as it is;
// Windows with '\' between the names and each name that exists in the case
// it has on disk, the drive letter upper case ("c:/bbs/brimox" shows as
// "C:\BBS\BRIMOX"). What is no host path (a name relative to the game
// directory) is returned as it is.
std::string ShownHostPath(const std::string& host_path);

}  // namespace platform::host
