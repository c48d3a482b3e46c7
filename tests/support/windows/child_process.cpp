// The child process by CreateProcessW, ended by TerminateProcess.
#include "tests/support/child_process.h"

#include <windows.h>

#include <stdexcept>

#include "tests/support/windows/command_line.h"

namespace test_support {
namespace {

// The exit code TerminateProcess gives, which no program of the project's returns.
constexpr UINT kKilledCode = 0xDEAD;

HANDLE Process(std::uintptr_t process) { return reinterpret_cast<HANDLE>(process); }

// A new file for the child to write its standard error into.
HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One of the test's standard handles, or the null device, as the child's.
HANDLE Inheritable(DWORD which, bool discarded) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (discarded) {
    return ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                         OPEN_EXISTING, 0, nullptr);
  }
  HANDLE own = ::GetStdHandle(which), copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, Output output, const std::string& error_file) {
  const std::wstring path = ProgramPath(program);
  std::wstring line = CommandLine(path, arguments);
  const std::wstring start_in = Wide(directory);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(STD_INPUT_HANDLE, true);
  startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE, output != Output::kInherited);
  startup.hStdError = output == Output::kErrorToFile ? InheritableFile(error_file)
                                                     : Inheritable(STD_ERROR_HANDLE, output == Output::kDiscarded);
  PROCESS_INFORMATION started{};
  const BOOL ok = ::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   directory.empty() ? nullptr : start_in.c_str(), &startup, &started);
  const DWORD error = ::GetLastError();
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!ok) throw std::runtime_error("cannot start " + program + " (Windows error " + std::to_string(error) + ")");
  ::CloseHandle(started.hThread);
  process_ = reinterpret_cast<std::uintptr_t>(started.hProcess);
}

ChildProcess::~ChildProcess() {
  if (!waited_) {
    Kill();
    Wait();
  }
  ::CloseHandle(Process(process_));
}

int ChildProcess::Wait() {
  if (waited_) return status_;
  ::WaitForSingleObject(Process(process_), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(Process(process_), &code);
  waited_ = true;
  status_ = code == kKilledCode ? kKilled : static_cast<int>(code);
  return status_;
}

// Only a process still running is terminated: one that has ended keeps its
// own exit code.
void ChildProcess::Kill() {
  if (!waited_ && ::WaitForSingleObject(Process(process_), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(Process(process_), kKilledCode);
  }
}

}  // namespace test_support
