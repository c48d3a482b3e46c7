#include "app/cli/command_failure.h"

#include "app/game/exit_status.h"
#include "app/cli/json_text.h"
#include "app/cli/shown_text.h"

namespace app::cli {

std::string CommandFailure::Text() const {
  const std::string message = what();
  // The refusals of the file services name their file after a colon.
  if (file_.empty() || message.find(": ") != std::string::npos) return ShownFileName(message);
  return ShownFileName(file_) + ": " + message;
}

CommandFailure FailureConcerning(std::string_view file, const platform::FatalError& error) {
  return CommandFailure(std::string(file), error.Message(), app::game::ExitStatusFor(error), error.AlreadyDone());
}

std::string FailureDocument(const CommandFailure& failure) {
  return JsonText({{"error",
                    {{"file", failure.File()},
                     {"message", failure.what()},
                     {"already_done", failure.AlreadyDone()},
                     {"status", failure.Status()}}}}) +
         "\n";
}

int ReportFailure(const CommandFailure& failure, platform::TextOutput& err) {
  err.Write("configtool: " + failure.Text() + "\n");
  if (!failure.AlreadyDone().empty()) err.Write("configtool: " + ShownFileName(failure.AlreadyDone()) + "\n");
  err.Flush();
  return failure.Status();
}

}  // namespace app::cli
