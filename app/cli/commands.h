#pragma once
// The sysop's commands. Each reports on context.out and returns its exit
// status; a usage error throws UsageError, a failure CommandFailure.
#include "app/cli/command_context.h"
#include "app/cli/command_line_options.h"

namespace app::cli {

int RunNodes(const CommandLine& line, CommandContext& context);
int RunNode(const CommandLine& line, CommandContext& context);
int RunPlayers(const CommandLine& line, CommandContext& context);
int RunMaintain(const CommandLine& line, CommandContext& context);
int RunReset(const CommandLine& line, CommandContext& context);
int RunBackup(const CommandLine& line, CommandContext& context);
int RunCheck(const CommandLine& line, CommandContext& context);

// The command the line names, its failures turned into their messages on
// context.err and their exit statuses.
int RunCommand(const CommandLine& line, CommandContext& context);

}  // namespace app::cli
