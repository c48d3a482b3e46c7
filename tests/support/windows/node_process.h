#pragma once
// A game node in a process of its own (node_standin): it opens a file
// with a node's share mode, answers "locked" or "refused" on its first line,
// and holds the file until released.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace files_test {

class NodeProcess {
 public:
  // sharing: "exclusive" or "ordinary"; `path` as Windows names it.
  NodeProcess(const std::string& program, const std::string& path, const std::string& sharing) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE node_input = nullptr, node_output = nullptr, answer = nullptr;
    if (!::CreatePipe(&node_input, &input_, &inherited, 0) || !::CreatePipe(&answer, &node_output, &inherited, 0)) {
      throw std::runtime_error("pipe");
    }
    // Only the node's own ends are inherited.
    ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(answer, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = node_input;
    startup.hStdOutput = node_output;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    // A build path of the host under wine is on its drive Z:.
    const std::string started_program = program.starts_with('/') ? "Z:" + program : program;
    std::string command = "\"" + started_program + "\" \"" + path + "\" " + sharing;
    const bool started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &process_) != FALSE;
    ::CloseHandle(node_input);
    ::CloseHandle(node_output);
    if (!started) {
      ::CloseHandle(answer);
      ::CloseHandle(input_);
      throw std::runtime_error("cannot start " + program);
    }
    ::CloseHandle(process_.hThread);
    // The first line is the node's answer; reading it waits for the node, not a clock.
    char c;
    DWORD got = 0;
    while (::ReadFile(answer, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
      if (c != '\r') answer_.push_back(c);
    }
    ::CloseHandle(answer);
  }
  ~NodeProcess() { Release(); }
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  const std::string& Answer() const { return answer_; }

  // Ends the node (its standard input closes) and gives its exit status.
  int Release() {
    if (process_.hProcess == nullptr) return status_;
    ::CloseHandle(input_);
    ::WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process_.hProcess, &status);
    ::CloseHandle(process_.hProcess);
    process_.hProcess = nullptr;
    status_ = static_cast<int>(status);
    return status_;
  }

 private:
  PROCESS_INFORMATION process_{};
  HANDLE input_ = nullptr;
  std::string answer_;
  int status_ = -1;
};

}  // namespace files_test
