// configtool.exe started with CreateProcessW, standard input the null device,
// both streams read through pipes, each by a thread of its own so that
// neither fills up.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/windows/command_line.h"

namespace cli_test {
namespace {

// Reading ends when ReadFile fails, which it does once every write end of the pipe is closed and
// the pipe is empty, so the caller must close its own write end first.
std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

}  // namespace

Result Configtool(const std::vector<std::string>& arguments, const std::string& directory,
                  const std::vector<std::string>& environment) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inherited, 0) || !CreatePipe(&err_read, &err_write, &inherited, 0)) {
    throw std::runtime_error("pipe");
  }
  // Both ends were made inheritable; the child is to get the write ends only.
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                               nullptr);

  const std::wstring program = test_support::ProgramPath(CONFIGTOOL_BINARY);
  std::wstring line = test_support::CommandLine(program, arguments);
  // The test's environment with `environment` after it, each NUL-ended.
  std::wstring block;
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) block.append(entry).push_back(L'\0');
  FreeEnvironmentStringsW(own);
  for (const std::string& entry : environment) block.append(test_support::Wide(entry)).push_back(L'\0');
  // An empty string ends the block: A=1 and B=2 become A=1\0B=2\0\0.
  block.push_back(L'\0');
  const std::wstring start_in = test_support::Wide(directory);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // Handle inheritance must be on for the three standard handles to reach the child. A directory
  // of "/" passes null, so the child starts in this process's current directory.
  const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                                      directory == "/" ? nullptr : start_in.c_str(), &startup, &process);
  // While these copies of the write ends stay open, ReadAll would wait forever, even after the
  // child has ended.
  CloseHandle(out_write);
  CloseHandle(err_write);
  CloseHandle(nothing);
  if (!started) {
    CloseHandle(out_read);
    CloseHandle(err_read);
    throw std::runtime_error("cannot start configtool (Windows error " + std::to_string(GetLastError()) + ")");
  }
  Result run;
  std::thread errors([&] { run.err = ReadAll(err_read); });
  run.out = ReadAll(out_read);
  // The join comes before err_read is closed and before run is returned, as the thread uses both.
  errors.join();
  CloseHandle(out_read);
  CloseHandle(err_read);
  // Waiting comes after the reading: a child blocked on a full pipe would never end. The exit code
  // is final only from here on.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // A status above the int range turns negative: 0xC0000005 becomes -1073741819.
  run.status = static_cast<int>(status);
  return run;
}

}  // namespace cli_test
