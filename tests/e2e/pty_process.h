#pragma once
// A program on a pseudo-terminal of its own (it is the session leader of its
// terminal, as a login shell's job is): what it draws is read from the
// master side, keys are written to it, and its end is observed with its
// resource use. For the hangup tests and the terminal benchmark.
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct PtyExit {
  int status = -1;  // exit status, or 128 + the signal that ended it
  rusage usage{};
};

class PtyProcess {
 public:
  // Starts `arguments` in `directory` on a terminal of the given size, with
  // `ignored_signal` (if any) ignored from the start.
  PtyProcess(const std::vector<std::string>& arguments, const std::string& directory, int columns = 80,
             int rows = 25, std::optional<int> ignored_signal = std::nullopt);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The modes the terminal had when the program started.
  const termios& InitialModes() const { return initial_modes_; }
  int Master() const { return master_; }
  void Write(std::string_view bytes);
  // What the program writes until it has been quiet for `quiet`, or until
  // `limit` has passed.
  std::string ReadUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // The same, the quiet counted only once `text` has come: a program that is
  // slow to start (loaded machine, an emulator) is not taken for a silent one.
  std::string ReadPastQuiet(std::string_view text, std::chrono::milliseconds quiet,
                            std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Closes the master side: the terminal hangs up.
  void HangUp();
  // Waits for the program's end; nothing after `timeout`.
  std::optional<PtyExit> Wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  termios initial_modes_{};
};

}  // namespace e2e
