/*
 * Answers the DOS find-first and find-next calls on top of the host's directories. FindFirst
 * splits the pattern, resolves its directory part and starts a search in searches_, which writes
 * the match into the caller's block at dta_; FindNext carries on with that same block, so it needs
 * a FindFirst before it. A failure is returned as a DOS error number and also stored for
 * ExtendedError.
 */
#include "platform/dos_services.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/dos_errors.h"
#include "platform/dos_path.h"

namespace platform {
namespace {

// "C:\GAME\DATA\*.DAT" -> "C:\GAME\DATA\" and "*.DAT"; "C:*.*" -> "C:" and "*.*".
struct SplitPattern {
  std::string_view directory;
  std::string_view name;
};

// Both views point into the text of `pattern`, so they are good only as long as it lives.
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

// Compares device and inode, as one directory can be reached by different spellings or links. A
// path whose status cannot be read counts as different.
bool SameDirectory(SystemCalls& calls, const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return calls.PathStatus(a, first) == 0 && calls.PathStatus(b, second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

DosServices::DosServices(FileServices& files, SystemCalls& calls) : files_(files), calls_(calls), searches_(calls) {}

// A view of the memory at dta_, not a copy; find_data::kSize bytes must be writable there.
std::span<std::uint8_t, find_data::kSize> DosServices::Block() const {
  return std::span<std::uint8_t, find_data::kSize>(reinterpret_cast<std::uint8_t*>(dta_), find_data::kSize);
}

std::uint16_t DosServices::Failed(std::uint16_t dos_error) {
  SetLastDosError(dos_error);
  return dos_error;
}

std::uint16_t DosServices::FindFirst(const char* pattern, std::uint16_t attribute_mask) {
  SplitPattern split = SplitAtName(pattern);
  const DriveTable& drives = files_.Drives();
  // A drive that is missing or does not answer has no path to search.
  ResolvedPath resolved = ResolveDosPath(calls_, drives, files_.CurrentDirectory(), split.directory);
  if (resolved.dos_error != 0) return Failed(dos_error::kPathNotFound);
  SearchDirectory directory{resolved.HostPath(), false};
  struct stat status {};
  if (calls_.PathStatus(directory.host_path, status) != 0 || !S_ISDIR(status.st_mode))
    return Failed(dos_error::kPathNotFound);
  DosPath parsed = ParseDosPath(split.directory);
  // A pattern without a drive letter is measured against the current drive's root.
  auto drive_directory = drives.HostDirectory(parsed.drive.value_or(drives.CurrentDrive()));
  directory.drive_root = drive_directory && SameDirectory(calls_, directory.host_path, *drive_directory);
  std::uint16_t result =
      searches_.First(directory, std::string(split.name), static_cast<std::uint8_t>(attribute_mask), Block());
  // Success returns 0 and leaves the stored error as it was.
  return result == 0 ? 0 : Failed(result);
}

std::uint16_t DosServices::FindNext() {
  std::uint16_t result = searches_.Next(Block());
  return result == 0 ? 0 : Failed(result);
}

int DosServices::ExtendedError() const { return LastDosError(); }

}  // namespace platform
