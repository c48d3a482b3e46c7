/*
 * Two checks on the current directory of the context's file services, a fatal error in either
 * becoming a CommandFailure that names that directory.
 */
#include "app/cli/game_directory.h"

#include "app/cli/command_failure.h"
#include "app/game/game_directory_check.h"
#include "platform/files/game_file_system.h"

namespace app::cli {

void RequireGameDirectory(CommandContext& context) {
  Concerning(context.files.CurrentDirectory(), [&] { game::RefuseUnlessGameDirectory(context.files); });
}

void WarnOfUnsafeFileSystem(CommandContext& context) {
  const std::string warning =
      Concerning(context.files.CurrentDirectory(), [&] { return platform::UnsafeFileSystemWarning(context.files); });
  if (warning.empty()) return;
  // Goes to err, so a --json document on out stays parseable.
  context.err.Write("configtool: " + warning + "\n");
  context.err.Flush();
}

}  // namespace app::cli
