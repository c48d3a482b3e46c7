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

int Report(const CommandFailure& failure, CommandContext& context, const NotedOutput& out, bool json) {
  if (json && !out.Written()) {
    // A document the reader can parse, though the command never began its own.
    context.out.Write(FailureDocument(failure));
  }
  FlushWhatIsWritten(context);
  return ReportFailure(failure, context.err);
}

}  // namespace

int RunCommand(Command& command, CommandContext& outer, bool json) {
  NotedOutput out(outer.out);
  CommandContext context{outer.files, out, outer.err, outer.encoding, outer.clock, outer.start_directory};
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
    return Report(failure, context, out, json);
  } catch (const platform::OutputFailure& error) {
    context.files.CloseAll();
    context.err.Write(std::string("configtool: standard output: ") + error.what() + "\n");
    context.err.Flush();
    return game::kExitFailure;
  } catch (const platform::FatalError& error) {
    return Report(FailureConcerning(context.files.LastName(), error), context, out, json);
  }
}

}  // namespace app::cli
