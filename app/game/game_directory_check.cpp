#include "app/game/game_directory_check.h"

#include "platform/files/dos_errors.h"

namespace app::game {

void RefuseUnlessGameDirectory(platform::FileServices& files) {
  if (files.IsDirectory("DATA") || files.IsDirectory("MAIL")) return;
  platform::FailWithMessage("Not a game directory", platform::dos_error::kPathNotFound);
}

void RequireDirectory(platform::FileServices& files, std::string_view name) {
  if (!files.IsDirectory(name)) platform::FailWithDosError(platform::dos_error::kPathNotFound);
}

}  // namespace app::game
