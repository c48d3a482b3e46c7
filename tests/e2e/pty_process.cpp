/*
 * Runs a program as the child of a new pseudo-terminal and keeps the master side for the test. The
 * constructor forks; Write and both readers then work on master_, until HangUp closes it and
 * leaves -1 there. Wait reaps the child and meanwhile reads and drops what it draws, so output a
 * test wants must be read before Wait is called.
 */
#include "tests/e2e/pty_process.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace e2e {

PtyProcess::PtyProcess(const std::vector<std::string>& arguments, const std::string& directory, int columns,
                       int rows, std::optional<int> ignored_signal) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // A fresh terminal's modes, set explicitly so the test knows them.
  int probe_master = -1;
  int probe_slave = -1;
  if (openpty(&probe_master, &probe_slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  tcgetattr(probe_slave, &initial_modes_);
  close(probe_master);
  close(probe_slave);
  pid_ = forkpty(&master_, nullptr, &initial_modes_, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across execvp, where a handler would be reset, so the
    // program starts with it ignored.
    if (ignored_signal) signal(*ignored_signal, SIG_IGN);
    setenv("TERM", "xterm", 1);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
}

PtyProcess::~PtyProcess() {
  // A child that Wait has reaped has given up its process number, so only one not yet reaped is
  // killed here, then reaped so that no zombie stays.
  if (!ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProcess::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) throw std::runtime_error("write to the terminal failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string PtyProcess::ReadUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  // The empty text is found even in empty output, so the quiet counts from the start.
  return ReadPastQuiet("", quiet, limit);
}

std::string PtyProcess::ReadPastQuiet(std::string_view text, std::chrono::milliseconds quiet,
                                      std::chrono::milliseconds limit) {
  std::string out;
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const bool seen = out.find(text) != std::string::npos;
    pollfd fd{master_, POLLIN, 0};
    // Before the text has come, silence may last as long as the limit allows; after it, only for
    // the quiet period, cut to the time left: with 100 ms of quiet and 30 ms left, poll waits 30.
    if (poll(&fd, 1, static_cast<int>((seen ? std::min(quiet, left) : left).count())) <= 0) break;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;  // the program is gone (EIO)
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

void PtyProcess::HangUp() {
  close(master_);
  master_ = -1;
}

std::optional<PtyExit> PtyProcess::Wait(std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    PtyExit exit;
    int status = 0;
    const pid_t done = wait4(pid_, &status, WNOHANG, &exit.usage);
    if (done == pid_) {
      ended_ = true;
      // An exit with 3 gives 3; an end by SIGTERM (15) gives 128 + 15 = 143, as a shell reports
      // it.
      exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit;
    }
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    // Keep the master drained so the program never blocks on a full terminal.
    if (master_ >= 0) ReadUntilQuiet(std::chrono::milliseconds(5), std::chrono::milliseconds(5));
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace e2e
