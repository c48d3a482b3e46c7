#include "platform/dos/dos_services.h"

#include <string_view>

#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_path.h"

namespace platform {
namespace {

// "C:\GAME\DATA\*.DAT" -> "C:\GAME\DATA\" and "*.DAT"; "C:*.*" -> "C:" and "*.*".
struct SplitPattern {
  std::string_view directory;
  std::string_view name;
};

SplitPattern SplitAtName(std::string_view pattern) {
  std::size_t start = pattern.find_last_of("\\/");
  if (start != std::string_view::npos) {
    ++start;
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    start = 2;
  } else {
    start = 0;
  }
  return {pattern.substr(0, start), pattern.substr(start)};
}

bool SameDirectory(host::Host& host, const std::string& a, const std::string& b) {
  host::EntryStatus first, second;
  return !host.PathStatus(a, first).Failed() && !host.PathStatus(b, second).Failed() &&
         first.identity == second.identity;
}

// Whether every name on the way and the name part are names DOS could hold.
bool HoldsDosNames(const SplitPattern& split) {
  if (!IsDosNameText(split.name, true)) return false;
  for (const std::string& component : ParseDosPath(split.directory).components)
    if (!IsDosNameText(component, false)) return false;
  return true;
}

// A name part that names no file: none at all ("", "C:", "DATA\\"), or
// a point with no base before it (".KEEP", ".*"), other than "." and "..".
bool NamesNoFile(std::string_view name) {
  return name.empty() || (name[0] == '.' && name != "." && name != "..");
}

std::string_view LastComponent(std::string_view host_path) {
  const std::size_t slash = host_path.find_last_of('/');
  return slash == std::string_view::npos ? host_path : host_path.substr(slash + 1);
}

}  // namespace

DosServices::DosServices(FileServices& files) : files_(files), host_(files.Host()), searches_(host_) {}

std::span<std::uint8_t, find_data::kSize> DosServices::Block() const {
  return std::span<std::uint8_t, find_data::kSize>(reinterpret_cast<std::uint8_t*>(dta_), find_data::kSize);
}

std::uint16_t DosServices::Failed(std::uint16_t dos_error) {
  files_.SetLastDosError(dos_error);
  return dos_error;
}

std::uint16_t DosServices::FindFirst(const char* pattern, std::uint16_t attribute_mask) {
  SplitPattern split = SplitAtName(pattern);
  // A name DOS could not hold (two points, a forbidden character), or one
  // that names no file, is no path, whatever the mask.
  if (NamesNoFile(split.name) || !HoldsDosNames(split)) return Failed(dos_error::kPathNotFound);
  const DriveTable& drives = files_.Drives();
  // A drive that is missing or does not answer has no path to search.
  ResolvedPath resolved = ResolveDosPath(host_, drives, files_.CurrentDirectory(), split.directory);
  if (resolved.dos_error != 0) return Failed(dos_error::kPathNotFound);
  SearchDirectory directory{resolved.HostPath(), false};
  host::EntryStatus status;
  if (host_.PathStatus(directory.host_path, status).Failed() || status.kind != host::EntryKind::kDirectory)
    return Failed(dos_error::kPathNotFound);
  DosPath parsed = ParseDosPath(split.directory);
  auto drive_directory = drives.HostDirectory(parsed.drive.value_or(drives.CurrentDrive()));
  auto is_drive_root = [&](const std::string& host_path) {
    return drive_directory && SameDirectory(host_, host_path, *drive_directory);
  };
  directory.drive_root = is_drive_root(directory.host_path);
  // A drive's root has no parent to name.
  if (directory.drive_root && split.name == "..") return Failed(dos_error::kPathNotFound);
  std::string name(split.name);
  if (!split.directory.empty() && (name == "." || name == "..")) {
    // "SUB\." is SUB itself and "SUB\.." its parent, as DOS reduces the
    // path: the search looks for that directory in the one that holds it.
    // A drive's root is in no directory.
    const ResolvedPath named = ResolveDosPath(host_, drives, files_.CurrentDirectory(), pattern);
    if (named.dos_error != 0) return Failed(dos_error::kPathNotFound);
    if (is_drive_root(named.directory)) return Failed(dos_error::kFileNotFound);
    std::optional<std::string> dos_name = DosNameOf(LastComponent(named.directory));
    if (!dos_name) return Failed(dos_error::kFileNotFound);
    // A hidden name matches as the name after its ".".
    name = IsHiddenName(*dos_name) ? dos_name->substr(1) : *dos_name;
    directory.host_path = JoinHostPath(named.directory, "..");
    directory.drive_root = is_drive_root(directory.host_path);
  }
  std::uint16_t result = searches_.First(directory, name, static_cast<std::uint8_t>(attribute_mask), Block());
  return result == 0 ? 0 : Failed(result);
}

std::uint16_t DosServices::FindNext() {
  std::uint16_t result = searches_.Next(Block());
  return result == 0 ? 0 : Failed(result);
}

int DosServices::ExtendedError() const { return files_.LastDosError(); }

}  // namespace platform
