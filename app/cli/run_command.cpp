#include "app/cli/run_command.h"

#include "app/cli/command_failure.h"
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

}  // namespace

int RunCommand(Command& command, CommandContext& context) {
  try {
    const int status = command.Run(context);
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
