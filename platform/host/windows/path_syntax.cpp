// Windows paths as Windows takes them: a drive letter with its root ("C:\",
// "C:/"), a share ("\\server\share\"), either in the verbatim form that
// takes each name as it is ("\\?\C:\", "\\?\UNC\server\share\"); the root
// of the current drive ("\GAME"); a drive's current directory ("C:GAME").
// Names are separated by '\' or '/'.
#include "platform/host/path_syntax.h"

#include <windows.h>

#include "platform/host/windows/host_path.h"
#include "platform/host/windows/wide_text.h"

namespace platform::host {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Slashed(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// Where the server's and the share's names that start at `at` end, with the
// separator after them; 0 where either is missing.
std::size_t ShareEnd(std::string_view path, std::size_t at) {
  std::size_t end = at;
  for (int name = 0; name < 2; ++name) {
    const std::size_t start = end;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    if (end == start) return 0;
    if (name == 0) {
      if (end == path.size()) return 0;
      ++end;
    }
  }
  return end < path.size() ? end + 1 : end;
}

TypedPathStart ShareStart(std::string_view path, std::size_t names_at) {
  const std::size_t end = ShareEnd(path, names_at);
  // A share without its server or its own name is no path: left whole, for the walk to refuse.
  if (end == 0) return {Slashed(path), path.size()};
  std::string root = "//" + Slashed(path.substr(names_at, end - names_at));
  if (root.back() != '/') root += '/';
  return {root, end};
}

std::string RootOf(const std::string& directory) {
  const std::optional<platform::SplitPath> split = platform::SplitHostPath(directory);
  return split ? split->root : directory;
}

// Drive `letter`'s current directory: the process's where it is on that
// drive, else the one the command prompt keeps for it (the hidden variable
// "=C:", which GetFullPathNameW reads), else its root.
std::string CurrentDirectoryOfDrive(char letter, const std::string& current_directory) {
  const std::string root{Upper(letter), ':', '/'};
  if (RootOf(current_directory) == root) return current_directory;
  const wchar_t drive[] = {static_cast<wchar_t>(Upper(letter)), L':', L'\0'};
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(drive, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return root;
  const std::string host = platform::HostPathOf(std::wstring_view(full, length));
  return RootOf(host) == root ? host : root;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

TypedPathStart StartOfTypedPath(std::string_view path, const std::string& current_directory) {
  const auto separator_at = [&](std::size_t at) { return at < path.size() && IsPathSeparator(path[at]); };
  if (separator_at(0) && separator_at(1)) {
    if (path.size() >= 3 && (path[2] == '?' || path[2] == '.') && separator_at(3)) {
      const std::string_view rest = path.substr(4);
      if (rest.size() >= 2 && IsLetter(rest[0]) && rest[1] == ':' && (rest.size() == 2 || IsPathSeparator(rest[2])))
        return {std::string{Upper(rest[0]), ':', '/'}, rest.size() == 2 ? std::size_t{6} : std::size_t{7}};
      if (rest.size() >= 4 && Upper(rest[0]) == 'U' && Upper(rest[1]) == 'N' && Upper(rest[2]) == 'C' &&
          IsPathSeparator(rest[3]))
        return ShareStart(path, 8);
      // A volume's name or a device is no folder of a drive or share: the
      // walk refuses it as a share of the server "?".
    }
    return ShareStart(path, 2);
  }
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    if (separator_at(2)) return {std::string{Upper(path[0]), ':', '/'}, 3};
    return {CurrentDirectoryOfDrive(path[0], current_directory), 2};
  }
  if (separator_at(0)) return {RootOf(current_directory), 1};
  return {current_directory, 0};
}

std::string ShownHostPath(const std::string& host_path) {
  const std::optional<platform::SplitPath> split = platform::SplitHostPath(host_path);
  if (!split) return host_path;
  std::string shown = split->root;
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  // Each name as the directory holds it, up to the first that is not there.
  bool on_disk = true;
  for (std::size_t i = 0; i < split->names.size(); ++i) {
    std::string name = split->names[i];
    if (on_disk) {
      const std::optional<std::wstring> path = platform::Win32PathOf(platform::JoinHostPath(*split, i + 1));
      WIN32_FIND_DATAW found{};
      const HANDLE search = path ? FindFirstFileExW(path->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                                    nullptr, 0)
                                 : INVALID_HANDLE_VALUE;
      if (search == INVALID_HANDLE_VALUE) {
        on_disk = false;
      } else {
        FindClose(search);
        name = platform::HostNameFromWide(found.cFileName);
      }
    }
    if (i > 0) shown += '\\';
    shown += name;
  }
  return shown;
}

}  // namespace platform::host
