#pragma once
// Every command works on a game's files: a folder without DATA or MAIL is
// refused before anything in it is read or changed, as the console's
// actions refuse it.
#include "app/cli/command_context.h"

namespace app::cli {

// The CommandFailure "<game directory>: Not a game directory" otherwise.
void RequireGameDirectory(CommandContext& context);

// A command that only reads says on standard error where the game
// directory's file system does not carry the nodes' locks.
void WarnOfUnsafeFileSystem(CommandContext& context);

}  // namespace app::cli
