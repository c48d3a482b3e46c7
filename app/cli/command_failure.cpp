#include "app/cli/command_failure.h"

#include "app/cli/exit_status.h"
#include "app/cli/shown_text.h"
#include "platform/dos_errors.h"

namespace app::cli {

std::string CommandFailure::Text() const {
  const std::string message = what();
  // The refusals of the file services name their file after a colon.
  if (file_.empty() || message.find(": ") != std::string::npos) return ShownFileName(message);
  return ShownFileName(file_) + ": " + message;
}

CommandFailure FailureConcerning(std::string_view file, const platform::FatalError& error) {
  const bool in_use = platform::LastDosError() == platform::dos_error::kSharingViolation;
  return CommandFailure(std::string(file), error.Message(), in_use);
}

int ReportFailure(const CommandFailure& failure, platform::TextOutput& err) {
  err.Write("configtool: " + failure.Text() + "\n");
  err.Flush();
  return failure.InUse() ? kExitInUse : kExitFailure;
}

}  // namespace app::cli
