/*
 * Spawns a program with its standard output redirected into a pipe, times it on a monotonic clock
 * until waitpid has reaped it, then drains the pipe and returns the time, wait status and text
 * together.
 */
#include "bench/timed_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

extern char** environ;

namespace bench {

ProcessRun RunTimed(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate must be made before the original write end is closed. A write end left open in
  // either process would keep the read loop below from seeing end of file.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  ProcessRun run;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int error = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (error != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  // The output is a line or two: it fits the pipe, so reading after the exit cannot block the child.
  while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  // Taken before the pipe is drained, so reading the output is not timed.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char buffer[256];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  return run;
}

}  // namespace bench
