#pragma once
// The names of a game's backups: the game folder's name, then the local
// date and time (cli-game-2026-12-23-031500, with -2, -3, ... where that is
// taken), and while a backup is being made a hidden name that no listing of
// complete backups takes for one.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/wall_clock.h"

namespace app::cli {

// The last name of the game directory's host path with only the characters
// a file name may hold everywhere: letters, digits, '-', '_' and a '.' that
// does not lead; any other character (a UTF-8 sequence counts as one) is
// '_'. "brimox" where nothing is left (the root).
std::string BackupNamePrefix(std::string_view game_directory);

// "<prefix>-YYYY-MM-DD-HHMMSS", then "-<attempt>" from the second attempt.
std::string BackupFolderName(const std::string& prefix, const platform::LocalDateTime& time, int attempt);

// The name a backup has until it is complete: ".<final>.incomplete".
std::string IncompleteBackupName(const std::string& final_name);

// Where a name is exactly one BackupFolderName gives for `prefix`, what
// orders it among the others: the date and time, then the attempt.
struct BackupOrder {
  std::string stamp;  // "YYYYMMDDHHMMSS"
  int attempt = 1;
  auto operator<=>(const BackupOrder&) const = default;
};
std::optional<BackupOrder> BackupOrderOf(const std::string& prefix, std::string_view name);

}  // namespace app::cli
