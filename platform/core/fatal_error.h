#pragma once
// A failure that ends ConfigTool with the fatal error report. Every failing
// console or file operation throws one; the entry point catches it, prints the
// report and ends the run. The module named in the report is the one whose
// code was running: routines of the utility modules open a ModuleScope.
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

class FatalError : public std::runtime_error {
 public:
  // `dos_error`: the DOS extended error behind the message (0: none of its own).
  explicit FatalError(const std::string& message, int dos_error = 0);
  const std::string& Message() const { return message_; }
  const std::string& Module() const { return module_; }
  int DosError() const { return dos_error_; }
  // What the run had already made final when the failure came (empty: the
  // failure changed nothing); the report adds it on a line of its own.
  const std::string& AlreadyDone() const { return already_done_; }
  void SetAlreadyDone(std::string text) { already_done_ = std::move(text); }

 private:
  std::string message_;
  std::string module_;
  int dos_error_ = 0;
  std::string already_done_;
};

// The module name that the report names for a failure raised while it is in scope.
class ModuleScope {
 public:
  explicit ModuleScope(const char* name);
  ~ModuleScope();
  ModuleScope(const ModuleScope&) = delete;
  ModuleScope& operator=(const ModuleScope&) = delete;
  static const char* Current();

 private:
  const char* previous_;
};

// The name of the main module, in force outside every ModuleScope.
inline constexpr const char* kMainModule = "CONFIG";

// EndProgram throws this; the entry point unwinds to it, closes what is open,
// restores the terminal and returns the exit status.
struct ProgramEnd {
  int status = 0;
};

}  // namespace platform
