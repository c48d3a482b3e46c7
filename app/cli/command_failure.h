#pragma once
// How a command fails: a usage error (the command line asks for something the
// command cannot do), or a failure of the file services, reported with the
// file it concerns.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/fatal_error.h"
#include "platform/core/text_output.h"

namespace app::cli {

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

class CommandFailure : public std::runtime_error {
 public:
  // `status`: 1, or 75 where a game node holds the file and nothing has
  // changed (the run may succeed later). `already_done`: what the run had
  // made final before it failed ("" where it changed nothing).
  CommandFailure(std::string file, const std::string& message, int status, std::string already_done = {})
      : std::runtime_error(message), file_(std::move(file)), status_(status), already_done_(std::move(already_done)) {}
  const std::string& File() const { return file_; }
  int Status() const { return status_; }
  const std::string& AlreadyDone() const { return already_done_; }
  // "player.dat: Permission denied"; a message that names its file already
  // ("File is a link: MAIL/m3.dat") stands alone.
  std::string Text() const;

 private:
  std::string file_;
  int status_;
  std::string already_done_;
};

// What a command says of a file a game node holds where it changed nothing.
inline constexpr const char* kHeldByANode = "held by a game node; nothing was changed, try again later";

// The failure that a fatal error of the file services is to a command
// working on `file` (a name relative to the game directory); a file a game
// node holds is said to be so (kHeldByANode), not "Permission denied".
CommandFailure FailureConcerning(std::string_view file, const platform::FatalError& error);

// Runs `step`, turning a fatal error into the CommandFailure about `file`.
template <typename Step>
auto Concerning(std::string_view file, Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const platform::FatalError& error) {
    throw FailureConcerning(file, error);
  }
}

// The one JSON document of a --json run that failed before its own:
// {"error": {"file", "message", "already_done", "status"}}, a line.
std::string FailureDocument(const CommandFailure& failure);

// Writes "configtool: <text>" and a line end to `err` (and what was already
// done on a line of its own); returns the failure's exit status.
int ReportFailure(const CommandFailure& failure, platform::TextOutput& err);

}  // namespace app::cli
