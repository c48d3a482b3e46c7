/*
 * Splits a host path into its root and names, builds the verbatim Windows path from them, and
 * turns Windows paths back. The work is on text alone, so a path need not exist. Windows takes a
 * verbatim path literally, so dots and forward slashes must be resolved here first. Splitting
 * leaves the names after the root unchecked; the two functions that build Windows paths refuse any
 * that is not plain.
 */
#include "platform/host/windows/host_path.h"

#include "platform/host/windows/wide_text.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The names of `rest`, split at either separator.
std::vector<std::string_view> PartsOf(std::string_view rest) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Each pass moves start past the separator found, so the loop ends even when the text closes
  // with one. Empty runs are skipped: "/GAME//DATA" gives GAME and DATA.
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::optional<SplitPath> SplitHostPath(std::string_view host_path) {
  SplitPath split;
  std::vector<std::string_view> parts;
  if (host_path.size() >= 2 && IsDriveLetter(host_path[0]) && host_path[1] == ':') {
    if (host_path.size() > 2 && !IsSeparator(host_path[2])) return std::nullopt;  // "C:GAME" is relative
    // Clearing bit 0x20 makes an ASCII letter upper case: 'c' (0x63) becomes 'C' (0x43). A bare
    // "C:" gets the root "C:/" too.
    split.root = {static_cast<char>(host_path[0] & ~0x20), ':', '/'};
    parts = PartsOf(host_path.substr(2));
  } else if (host_path.size() > 2 && IsSeparator(host_path[0]) && IsSeparator(host_path[1])) {
    parts = PartsOf(host_path.substr(2));
    // Server and share go into the root, which no later check looks at, so they are tested here.
    // This also refuses a path already in verbatim form, whose "?" would stand as the server.
    if (parts.size() < 2 || !IsPlainName(parts[0]) || !IsPlainName(parts[1])) return std::nullopt;
    split.root = "//" + std::string(parts[0]) + "/" + std::string(parts[1]) + "/";
    parts.erase(parts.begin(), parts.begin() + 2);
  } else {
    return std::nullopt;
  }
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // At the root ".." has nothing to drop and is ignored: "C:/A/../../B" gives "C:/B".
      if (!split.names.empty()) split.names.pop_back();
      continue;
    }
    split.names.emplace_back(part);
  }
  return split;
}

std::string JoinHostPath(const SplitPath& path, std::size_t count) {
  std::string joined = path.root;
  for (std::size_t i = 0; i < count && i < path.names.size(); ++i) {
    if (i > 0) joined += '/';
    joined += path.names[i];
  }
  return joined;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // As a signed char, a byte of a UTF-8 name above 0x7F would be negative and be refused as a
    // control character.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return false;
    switch (c) {
      case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return false;
      default: break;
    }
  }
  return true;
}

std::optional<std::wstring> Win32PathOf(std::string_view host_path) {
  const std::optional<SplitPath> split = SplitHostPath(host_path);
  if (!split) return std::nullopt;
  std::string verbatim;
  if (split->root[0] == '/') {
    verbatim = "\\\\?\\UNC\\" + split->root.substr(2);
  } else {
    verbatim = "\\\\?\\" + split->root;
  }
  for (char& c : verbatim) {
    if (c == '/') c = '\\';
  }
  for (std::size_t i = 0; i < split->names.size(); ++i) {
    if (!IsPlainName(split->names[i])) return std::nullopt;
    if (i > 0) verbatim += '\\';
    verbatim += split->names[i];
  }
  return WideFromHostName(verbatim);
}

std::optional<std::wstring> Win32PathIn(const std::wstring& directory, std::string_view name) {
  if (!IsPlainName(name)) return std::nullopt;
  std::optional<std::wstring> wide = WideFromHostName(name);
  if (!wide) return std::nullopt;
  std::wstring path = directory;
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path + *wide;
}

std::string HostPathOf(std::wstring_view win32_path) {
  std::string path = HostNameFromWide(win32_path);
  // The longer prefix is tested first because the shorter one matches it too, and would leave
  // "UNC/server/share".
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
    path = "\\\\" + path.substr(8);
  } else if (path.rfind("\\\\?\\", 0) == 0) {
    path = path.substr(4);
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A drive's root keeps its slash ("C:/"); any other path drops a last one.
  if (path.size() > 3 && path.back() == '/') path.pop_back();
  if (path.size() == 2 && path[1] == ':') path += '/';
  return path;
}

}  // namespace platform
