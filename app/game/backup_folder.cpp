/*
 * Reads a backup folder into memory: first the list of check sums, then each file it lists, whose
 * SHA-256 must match before it is kept. The first failure throws, so a caller gets the complete
 * set in the list's order or nothing.
 */
#include "app/game/backup_folder.h"

#include <string_view>

#include "app/game/check_sums.h"
#include "app/game/whole_file.h"
#include "platform/core/sha256.h"
#include "platform/files/dos_errors.h"

namespace app::game {
namespace {

// A SHA256SUMS this large lists far more files than any game has.
constexpr std::int64_t kLargestCheckSums = 16 * 1024 * 1024;

std::string DigestOf(const std::vector<std::uint8_t>& bytes) {
  platform::Sha256 sha;
  sha.Update(bytes);
  return sha.FinishHex();
}

}  // namespace

std::vector<BackupFile> ReadBackup(platform::FileServices& folder) {
  const int sums = folder.FreeFile();
  folder.Open(kCheckSumsName, sums, platform::FileMode::kInput, platform::Sharing::kOrdinary);
  // Tested on the open file before it is read, so an oversized list is not loaded; exactly 16 MiB
  // still passes.
  if (folder.Length(sums) > kLargestCheckSums) {
    platform::FailWithMessage(std::string("Too large for a list of check sums: ") + kCheckSumsName,
                              platform::dos_error::kInvalidFunction);
  }
  const std::vector<std::uint8_t> text = ReadWholeFile(folder, sums);
  folder.Close(sums);
  std::vector<BackupFile> files;
  const std::string_view listing(reinterpret_cast<const char*>(text.data()), text.size());
  for (const ListedFile& listed : ParseCheckSums(listing)) {
    BackupFile file{listed.path, ReadWholeFile(folder, listed.path, platform::FileMode::kInput)};
    // The digest is taken from the same bytes that are returned, so a later change on disk does
    // not reach the caller.
    if (DigestOf(file.bytes) != listed.digest) {
      platform::FailWithMessage("Changed since the backup: " + listed.path, platform::dos_error::kInvalidFunction);
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace app::game
