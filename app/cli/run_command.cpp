#include "app/cli/command_failure.h"
#include "app/cli/commands.h"
#include "app/game/exit_status.h"
#include "app/cli/shown_text.h"

namespace app::cli {
namespace {

// What is written so far still goes out; whether it can is no longer the question.
void FlushWhatIsWritten(CommandContext& context) {
  context.files.CloseAll();  // a file half written never takes its name
  try {
    context.out.Flush();
  } catch (const platform::OutputFailure&) {
  }
}

int Dispatch(const CommandLine& line, CommandContext& context) {
  switch (line.command) {
    case Command::kNodes: return RunNodes(line, context);
    case Command::kNode: return RunNode(line, context);
    case Command::kPlayers: return RunPlayers(line, context);
    case Command::kMaintain: return RunMaintain(line, context);
    case Command::kReset: return RunReset(line, context);
    case Command::kBackup: return RunBackup(line, context);
    case Command::kCheck: return RunCheck(line, context);
    default: throw UsageError("not a command");
  }
}

}  // namespace

int RunCommand(const CommandLine& line, CommandContext& context) {
  try {
    const int status = Dispatch(line, context);
    context.out.Flush();
    return status;
  } catch (const UsageError& error) {
    FlushWhatIsWritten(context);
    context.err.Write("configtool: " + ShownFileName(error.what()) + "\n");
    context.err.Flush();
    return game::kExitUsage;
  } catch (const CommandFailure& failure) {
    FlushWhatIsWritten(context);
    return ReportFailure(failure, context.err);
  } catch (const platform::OutputFailure& error) {
    context.files.CloseAll();
    context.err.Write(std::string("configtool: standard output: ") + error.what() + "\n");
    context.err.Flush();
    return game::kExitFailure;
  } catch (const platform::FatalError& error) {
    const CommandFailure failure = FailureConcerning(context.files.LastName(), error);
    FlushWhatIsWritten(context);
    return ReportFailure(failure, context.err);
  }
}

}  // namespace app::cli
