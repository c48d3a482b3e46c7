#include "app/cli/run_command.h"

#include "app/cli/command_failure.h"
#include "app/game/exit_status.h"
#include "app/cli/shown_text.h"

namespace app::cli {
namespace {

// Standard output as the command writes it, noting whether anything went there.
class NotedOutput : public platform::TextOutput {
 public:
  explicit NotedOutput(platform::TextOutput& out) : out_(out) {}
  void Write(std::string_view text) override {
    written_ = written_ || !text.empty();
    out_.Write(text);
  }
  void Flush() override { out_.Flush(); }
  bool Written() const { return written_; }

 private:
  platform::TextOutput& out_;
  bool written_ = false;
};

// What is written so far still goes out; whether it can is no longer the question.
void FlushWhatIsWritten(CommandContext& context) {
  context.files.CloseAll();  // a file half written never takes its name
  try {
    context.out.Flush();
  } catch (const platform::OutputFailure&) {
  }
}

int Failed(const CommandFailure& failure, CommandContext& context, const NotedOutput& out, bool json) {
  if (json && !out.Written()) {
    // A document the reader can parse, though the command never began its own.
    context.out.Write(FailureDocument(failure));
  }
  FlushWhatIsWritten(context);
  if (context.logged) {
    context.logged->outcome = failure.AlreadyDone().empty() ? game::kOutcomeFailed : game::kOutcomePartlyDone;
    context.logged->message = failure.Text();
  }
  return ReportFailure(failure, context.err);
}

int Run(Command& command, CommandContext& context, const NotedOutput& out, bool json) {
  try {
    const int status = command.Run(context);
    context.out.Flush();
    return status;
  } catch (const UsageError& error) {
    FlushWhatIsWritten(context);
    context.logged.reset();  // nothing was tried
    context.err.Write("configtool: " + ShownFileName(error.what()) + "\n");
    context.err.Flush();
    return game::kExitUsage;
  } catch (const CommandFailure& failure) {
    return Failed(failure, context, out, json);
  } catch (const platform::OutputFailure& error) {
    context.files.CloseAll();
    context.err.Write(std::string("configtool: standard output: ") + error.what() + "\n");
    context.err.Flush();
    if (context.logged) context.logged->message = "standard output: " + std::string(error.what());
    return game::kExitFailure;
  } catch (const platform::FatalError& error) {
    return Failed(FailureConcerning(context.files.LastName(), error), context, out, json);
  }
}

}  // namespace

int RunCommand(Command& command, CommandContext& outer, bool json) {
  NotedOutput out(outer.out);
  CommandContext context{outer.files, out,   outer.err, outer.encoding, outer.clock, outer.start_directory,
                         outer.log,   outer.terminal_columns, {}};
  const int status = Run(command, context, out, json);
  if (context.log == nullptr || !context.logged) return status;
  game::RunEntry& entry = *context.logged;
  if (entry.outcome.empty()) entry.outcome = status == game::kExitFailure ? game::kOutcomeFailed : game::kOutcomeDone;
  entry.status = status;
  context.log->Record(entry);
  // The action's outcome stands: a log that failed only says so.
  for (const std::string& problem : context.log->Problems()) context.err.Write(ShownFileName(problem) + "\n");
  try {
    context.err.Flush();
  } catch (const platform::OutputFailure&) {
  }
  return status;
}

}  // namespace app::cli
