/*
 * Resolves DOS names to host paths. ParseDosPath cuts a name into drive, root mark and components;
 * ResolveDosPath picks the starting directory from the DriveTable or the current directory, then
 * walks the components, finding each one in its directory without regard to letter case. Directory
 * access goes through PathLookups, which LookupsByPath implements over the host. Failures come
 * back in dos_error rather than as a throw, so callers must test it before they use the path.
 */
#include "platform/files/dos_path.h"

#include <algorithm>
#include <cctype>

#include "platform/files/dos_errors.h"

namespace platform {
namespace {

// Folds a-z only, whatever the locale; other bytes must be equal to match.
char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperLetter(a[i]) != UpperLetter(b[i])) return false;
  }
  return true;
}

// Works on the text alone: "/a/b" gives "/a", while "/a" and "/" both give "/".
std::string ParentOf(const std::string& directory) {
  const std::size_t slash = directory.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return directory.substr(0, slash);
}

}  // namespace

DriveTable::DriveTable() : drives_{{'C', std::string(1, '/')}} {}

// Letters are folded on the way in and on each lookup, so 'c' and 'C' are one drive. Mapping a
// letter again replaces its directory.
void DriveTable::Map(char letter, std::string host_directory) { drives_[UpperLetter(letter)] = std::move(host_directory); }
void DriveTable::Unmap(char letter) { drives_.erase(UpperLetter(letter)); }
void DriveTable::Clear() { drives_.clear(); }
// The letter need not be mapped; ResolveDosPath reports kInvalidDrive once a name needs that
// drive's root.
void DriveTable::SetCurrentDrive(char letter) { current_ = UpperLetter(letter); }

std::optional<std::string> DriveTable::HostDirectory(char letter) const {
  auto found = drives_.find(UpperLetter(letter));
  if (found == drives_.end()) return std::nullopt;
  return found->second;
}

// "c:\GAME\..\A.DAT" gives drive 'C', from_root set and the components "GAME", ".." and "A.DAT".
// "C:A.DAT" leaves from_root unset, which makes it relative.
DosPath ParseDosPath(std::string_view name) {
  DosPath path;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    path.drive = UpperLetter(name[0]);
    name.remove_prefix(2);
  }
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) path.from_root = true;
  std::size_t start = 0;
  // At the last component `end` is the size, so `start` becomes size + 1 and the loop ends. Empty
  // components, from a doubled or trailing separator, are dropped.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    if (end > start) path.components.emplace_back(name.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

// An empty leaf means the name came out as a directory, which is then the whole path.
std::string ResolvedPath::HostPath() const { return leaf.empty() ? directory : JoinHostPath(directory, leaf); }

std::string JoinHostPath(const std::string& directory, std::string_view component) {
  if (component == ".") return directory;
  if (component == "..") return ParentOf(directory);
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += component;
  return path;
}

namespace {
// Trailing slashes are ignored, as a drive may be mapped with one; a lone "/" is kept.
bool SameHostPath(std::string a, std::string b) {
  while (a.size() > 1 && a.back() == '/') a.pop_back();
  while (b.size() > 1 && b.back() == '/') b.pop_back();
  return a == b;
}
}  // namespace

namespace {

// The entries of `directory` that equal `name` ignoring the case of a-z, in
// byte order; where the directory cannot be listed, the exact spelling alone
// where it exists.
std::vector<std::string> FindEntries(PathLookups& lookups, const std::string& directory, const std::string& name) {
  std::vector<std::string> found;
  std::vector<std::string> names;
  // A directory can refuse listing and still allow access to an entry by name, so the exact
  // spelling gets a try.
  if (!lookups.ListNames(directory, names)) {
    if (lookups.Exists(directory, name)) found.push_back(name);
    return found;
  }
  for (std::string& entry : names) {
    if (EqualIgnoringCase(entry, name)) found.push_back(std::move(entry));
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

bool LookupsByPath::ListNames(const std::string& directory, std::vector<std::string>& names) {
  return !host_.ListNamesAtPath(directory, names).Failed();
}

// Any failure of the status call counts as absent, not only a missing entry.
bool LookupsByPath::Exists(const std::string& directory, const std::string& name) {
  host::EntryStatus status;
  return !host_.PathStatus(JoinHostPath(directory, name), status).Failed();
}

bool LookupsByPath::IsDirectory(const std::string& directory) {
  host::EntryStatus status;
  return !host_.PathStatus(directory, status).Failed() && status.kind == host::EntryKind::kDirectory;
}

ResolvedPath ResolveDosPath(host::Host& host, const DriveTable& drives, const std::string& current_directory,
                            std::string_view name) {
  LookupsByPath lookups(host);
  return ResolveDosPath(lookups, drives, current_directory, name);
}

// With C mapped to "/srv", which holds "Game", the name "C:\GAME\new.dat" gives the directory
// "/srv/Game", the leaf "new.dat" and leaf_exists false if no such file is there.
ResolvedPath ResolveDosPath(PathLookups& lookups, const DriveTable& drives, const std::string& current_directory,
                            std::string_view name) {
  ResolvedPath resolved;
  const DosPath path = ParseDosPath(name);
  std::string directory = current_directory;
  const char letter = path.drive.value_or(drives.CurrentDrive());
  const std::optional<std::string> root = drives.HostDirectory(letter);
  // A relative name without a drive skips these tests and starts at the current directory, even
  // where the current drive is not mapped.
  if (path.drive || path.from_root) {
    if (!root) {
      resolved.dos_error = dos_error::kInvalidDrive;
      return resolved;
    }
    if (!lookups.IsDirectory(*root)) {
      resolved.dos_error = dos_error::kDriveNotReady;
      return resolved;
    }
    // A drive named without a root path starts at the current directory when
    // it is the current drive, else at that drive's root.
    if (path.from_root || letter != drives.CurrentDrive()) directory = *root;
  }
  const std::size_t count = path.components.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& component = path.components[i];
    const bool last = i + 1 == count;
    if (component == "." || component == "..") {
      // As on DOS, ".." at a drive's root stays there.
      if (component == ".." && root && SameHostPath(directory, *root)) continue;
      directory = JoinHostPath(directory, component);
      continue;
    }
    const std::vector<std::string> entries = FindEntries(lookups, directory, component);
    // The host can hold both "a.dat" and "A.DAT", which DOS sees as one name. Picking either could
    // touch the wrong file, so the walk stops and lists the candidates in same_name.
    if (entries.size() > 1) {
      resolved.dos_error = dos_error::kAccessDenied;
      for (const std::string& entry : entries) resolved.same_name.push_back(JoinHostPath(directory, entry));
      return resolved;
    }
    const std::optional<std::string> entry =
        entries.empty() ? std::nullopt : std::optional<std::string>(entries.front());
    // A missing last component is not an error: the leaf keeps the caller's spelling, so that a
    // new file can be created under it. An existing one takes the host's spelling.
    if (last) {
      resolved.leaf = entry.value_or(component);
      resolved.leaf_exists = entry.has_value();
      break;
    }
    // A component before the last must exist and be a directory, or the walk cannot go on.
    if (!entry || !lookups.IsDirectory(JoinHostPath(directory, *entry))) {
      resolved.dos_error = dos_error::kPathNotFound;
      return resolved;
    }
    directory = JoinHostPath(directory, *entry);
  }
  // Set only when the walk succeeds; after an error `directory` keeps its initial value.
  resolved.directory = directory;
  return resolved;
}

}  // namespace platform
