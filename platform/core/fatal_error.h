#pragma once
// A failure that ends ConfigTool with the fatal error report. Every failing
// console or file operation throws one; the entry point catches it, prints the
// report and ends the run. The module named in the report is the one whose
// code was running: the routines of the utility modules run InModule.
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

class FatalError : public std::runtime_error {
 public:
  // `dos_error`: the DOS extended error behind the message (0: none of its own).
  explicit FatalError(const std::string& message, int dos_error = 0);
  const std::string& Message() const { return message_; }
  // The innermost utility module the failure left (kMainModule where none).
  const std::string& Module() const { return module_; }
  // Names the module a failure leaves, unless an inner one is named already.
  void LeaveModule(const char* name) {
    if (!in_module_) module_ = name;
    in_module_ = true;
  }
  int DosError() const { return dos_error_; }
  // What the run had already made final when the failure came (empty: the
  // failure changed nothing); the report adds it on a line of its own.
  const std::string& AlreadyDone() const { return already_done_; }
  void SetAlreadyDone(std::string text) { already_done_ = std::move(text); }

 private:
  std::string message_;
  std::string module_;
  bool in_module_ = false;
  int dos_error_ = 0;
  std::string already_done_;
};

// The name of the main module: what a failure outside every utility module names.
inline constexpr const char* kMainModule = "CONFIG";

// Runs a routine of the utility module `name`: a fatal error that leaves it
// names that module (the innermost, where one module's routine calls
// another's). No state outlives the call.
template <class Routine>
decltype(auto) InModule(const char* name, Routine&& routine) {
  try {
    return routine();
  } catch (FatalError& error) {
    error.LeaveModule(name);
    throw;
  }
}

// EndProgram throws this; the entry point unwinds to it, closes what is open,
// restores the terminal and returns the exit status.
struct ProgramEnd {
  int status = 0;
};

}  // namespace platform
