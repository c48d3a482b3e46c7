#pragma once
// A backup folder as a restore reads it: SHA256SUMS (app/game/check_sums.h)
// and every file it lists, each checked against its SHA-256.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_services.h"

namespace app::game {

// A file of the backup folder whose bytes match its line of SHA256SUMS.
struct BackupFile {
  std::string path;  // as SHA256SUMS lists it: "player.dat", "DATA/umn.dat"
  std::vector<std::uint8_t> bytes;
};

// SHA256SUMS and every file it lists, read from `folder` (file services
// started in the backup folder), each through the safe walk and never
// through a link, and each checked against its SHA-256. A missing
// SHA256SUMS or file is "File not found"; a file whose digest differs is
// "Changed since the backup: <path>"; folder.LastName() names the file that
// failed. Nothing in the game is read or changed.
std::vector<BackupFile> ReadBackup(platform::FileServices& folder);

}  // namespace app::game
