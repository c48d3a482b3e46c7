#include "app/cli/game_directory.h"

#include "app/cli/command_failure.h"
#include "app/game/game_directory_check.h"

namespace app::cli {

void RequireGameDirectory(CommandContext& context) {
  Concerning(context.files.CurrentDirectory(), [&] { game::RefuseUnlessGameDirectory(context.files); });
}

}  // namespace app::cli
