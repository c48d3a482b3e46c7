#include "app/cli/command_failure.h"
#include "app/cli/commands.h"

namespace app::cli {

int RunMaintain(const CommandLine&, CommandContext&) { throw UsageError("maintain: not built yet"); }

}  // namespace app::cli
