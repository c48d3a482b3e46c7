#pragma once
// Host paths on Windows: a drive letter or a UNC share, then names, with "/"
// between them ("C:/GAME/DATA", "//server/share/GAME"). Each call turns them
// into the verbatim form ("\\?\C:\GAME\DATA", "\\?\UNC\server\share\GAME"),
// so that a name is taken as it is: "CON" or "AUX" in the game directory is
// a file, never a device, and a trailing dot or space is not dropped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SplitPath {
  std::string root;                // "C:/" or "//server/share/"
  std::vector<std::string> names;  // "." dropped, ".." taken lexically
};

// Nothing where the path has neither a drive letter nor a share.
std::optional<SplitPath> SplitHostPath(std::string_view host_path);

// The host path of the root and the first `count` names.
std::string JoinHostPath(const SplitPath& path, std::size_t count);

// A name that can stand alone in a directory: not empty, not "." or "..", and
// none of the characters Windows keeps for paths, streams and patterns.
bool IsPlainName(std::string_view name);

// The verbatim Windows path of a host path; nothing where it is none.
std::optional<std::wstring> Win32PathOf(std::string_view host_path);
// `name` in the directory at the verbatim path `directory`.
std::optional<std::wstring> Win32PathIn(const std::wstring& directory, std::string_view name);

// A path as Windows tells it (verbatim or not) as a host path, each name in
// its host form (wide_text.h).
std::string HostPathOf(std::wstring_view win32_path);

}  // namespace platform
