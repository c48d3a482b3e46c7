#include "app/cli/command_failure.h"
#include "app/cli/commands.h"

namespace app::cli {

int RunReset(const CommandLine&, CommandContext&) { throw UsageError("reset: not built yet"); }

}  // namespace app::cli
