#pragma once
// How a command fails: a usage error (the command line asks for something the
// command cannot do), or a failure of the file services, reported with the
// file it concerns.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/fatal_error.h"
#include "platform/text_output.h"

namespace app::cli {

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(std::string file, const std::string& message, bool in_use)
      : std::runtime_error(message), file_(std::move(file)), in_use_(in_use) {}
  const std::string& File() const { return file_; }
  // A game node holds the file: the run may succeed later.
  bool InUse() const { return in_use_; }
  // "player.dat: Permission denied"; a message that names its file already
  // ("File is a link: MAIL/m3.dat") stands alone.
  std::string Text() const;

 private:
  std::string file_;
  bool in_use_;
};

// The failure that a fatal error of the file services is to a command
// working on `file` (a name relative to the game directory).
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

// Writes "configtool: <text>" and a line end to `err`; returns the failure's
// exit status (75 where a game node holds the file, else 1).
int ReportFailure(const CommandFailure& failure, platform::TextOutput& err);

}  // namespace app::cli
