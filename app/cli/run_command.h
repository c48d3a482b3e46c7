#pragma once
// A command's run with its failures turned into their messages on
// context.err and their exit statuses; a run the command marked for the log
// (context.logged) is recorded there with its outcome and status.
#include "app/cli/command.h"
#include "app/cli/command_context.h"

namespace app::cli {

int RunCommand(Command& command, CommandContext& context);

}  // namespace app::cli
