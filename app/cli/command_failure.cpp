#include "app/cli/command_failure.h"

#include "app/game/exit_status.h"
#include "app/cli/json_text.h"
#include "app/cli/shown_text.h"
#include "platform/files/dos_errors.h"
#include "platform/host/path_syntax.h"

namespace app::cli {

std::string CommandFailure::Text() const {
  const std::string message = what();
  // The refusals of the file services name their file after a colon.
  if (file_.empty() || message.find(": ") != std::string::npos) return ShownFileName(message);
  return ShownFileName(platform::host::ShownHostPath(file_)) + ": " + message;
}

CommandFailure FailureConcerning(std::string_view file, const platform::FatalError& error) {
  const int status = app::game::ExitStatusFor(error);
  // DOS says "Permission denied", which reads like a file's mode: say who
  // holds the file, and whether trying later is safe.
  std::string message = error.Message();
  if (error.DosError() == platform::dos_error::kSharingViolation)
    message = status == app::game::kExitInUse ? kHeldByANode : "held by a game node";
  return CommandFailure(std::string(file), message, status, error.AlreadyDone());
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
