#pragma once
// A failure that ends ConfigTool with the fatal error report. Every failing
// console or file operation throws one; the entry point catches it, prints the
// report and ends the run. The module named in the report is the one whose
// code was running: routines of the utility modules open a ModuleScope.
#include <stdexcept>
#include <string>

namespace platform {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message);
  const std::string& Message() const { return message_; }
  const std::string& Module() const { return module_; }

 private:
  std::string message_;
  std::string module_;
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
