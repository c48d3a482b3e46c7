#pragma once
// A command's run with its failures turned into their messages on
// context.err and their exit statuses.
#include "app/cli/command.h"
#include "app/cli/command_context.h"

namespace app::cli {

// With `json` (--json was given), a failure before the command wrote
// anything still gives one document: {"error": {"file", "message",
// "already_done", "status"}}.
int RunCommand(Command& command, CommandContext& context, bool json = false);

}  // namespace app::cli
