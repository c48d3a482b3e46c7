#pragma once
// A body run in a forked child whose standard error the test reads, and how
// the child ended: for what ends a whole process (signals, the run limit).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace posix_test {

struct Ended {
  int signal = 0;  // the signal that ended the process; 0 where it exited
  int exit_status = -1;
  std::string error_output;
};

// `body` in a child; the child exits 0 after it, if it is still there.
inline Ended InChild(const std::function<void()>& body) {
  int pipe_ends[2];
  EXPECT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::close(pipe_ends[0]);
    body();
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  Ended ended;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) ended.error_output.append(buffer, got);
  ::close(pipe_ends[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  if (WIFEXITED(status)) ended.exit_status = WEXITSTATUS(status);
  return ended;
}

}  // namespace posix_test
