#include "app/game/game_directory_check.h"

#include "platform/files/dos_errors.h"

namespace app::game {

bool IsCaseTwinRefusal(const platform::FatalError& error) {
  return error.Message().rfind(kCaseTwins, 0) == 0;
}

namespace {

// Two spellings of the name are there: the actions that use it refuse them
// when they reach it, the others need not.
bool IsDirectoryOrTwins(platform::FileServices& files, std::string_view name) {
  try {
    return files.IsDirectory(name);
  } catch (const platform::FatalError& error) {
    if (IsCaseTwinRefusal(error)) return true;
    throw;
  }
}

}  // namespace

void RefuseUnlessGameDirectory(platform::FileServices& files) {
  if (IsDirectoryOrTwins(files, "DATA") || IsDirectoryOrTwins(files, "MAIL")) return;
  platform::FailWithMessage("Not a game directory", platform::dos_error::kPathNotFound);
}

void RequireDirectory(platform::FileServices& files, std::string_view name) {
  if (!files.IsDirectory(name)) platform::FailWithDosError(platform::dos_error::kPathNotFound);
}

}  // namespace app::game
