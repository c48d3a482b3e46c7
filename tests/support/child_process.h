#pragma once
// A program in a process of its own: started with its arguments in a
// directory, its standard input empty, then waited for or ended abruptly, as
// a power cut or an operator's kill ends it. Each system's calls are in
// tests/support/<system>/child_process.cpp.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class ChildProcess {
 public:
  // Where the program's standard output and error go: the test's own, the
  // null device, or output to the null device and error into the file
  // `error_file` (made afresh), for the test to show.
  enum class Output { kInherited, kDiscarded, kErrorToFile };
  // What Wait gives for a process that Kill ended.
  static constexpr int kKilled = -1;

  // `program` by its path on the machine that built the tests (under wine a
  // path "/..." is reached through drive Z); `directory` "" is the test's own.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory = "", Output output = Output::kInherited,
               const std::string& error_file = "");
  // A process still running is killed and waited for.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the end: the exit status, kKilled, or 128 + the signal that
  // ended it otherwise (POSIX).
  int Wait();
  // Ends the process wherever it is; a process already ended keeps its status.
  void Kill();

 private:
  std::uintptr_t process_ = 0;  // the process id (POSIX), its handle (Windows)
  bool waited_ = false;
  int status_ = -1;
};

}  // namespace test_support
