// The one list of the sysop's commands. A new command is a file of its own
// that defines its entry, and one line here.
#include "app/cli/command.h"

namespace app::cli {

extern const CommandEntry kNodesCommand;
extern const CommandEntry kNodeCommand;
extern const CommandEntry kPlayersCommand;
extern const CommandEntry kMaintainCommand;
extern const CommandEntry kResetCommand;
extern const CommandEntry kBackupCommand;
extern const CommandEntry kRestoreCommand;
extern const CommandEntry kCheckCommand;
extern const CommandEntry kLogCommand;

namespace {

const CommandEntry* const kCommands[] = {
    &kNodesCommand,  &kNodeCommand,    &kPlayersCommand, &kMaintainCommand, &kResetCommand,
    &kBackupCommand, &kRestoreCommand, &kCheckCommand,   &kLogCommand,
};

}  // namespace

std::span<const CommandEntry* const> Commands() { return kCommands; }

}  // namespace app::cli
