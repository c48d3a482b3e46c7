// The bound on a whole run, in a process of its own: where the process can
// still act it reports and ends as by SIGTERM; where it cannot (the report's
// signal never handled, as in a wait that only a fatal signal cuts), SIGALRM
// at its default action ends it after the grace.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/host/run_limit.h"

namespace {

using std::chrono::milliseconds;

struct Ended {
  int signal = 0;  // the signal that ended the process; 0 where it exited
  std::string error_output;
};

// A child that limits its run, then waits for a signal for ever (`stuck`:
// with the report's signal blocked).
Ended RunLimitedChild(milliseconds limit, milliseconds grace, bool stuck) {
  int pipe_ends[2];
  EXPECT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::close(pipe_ends[0]);
    platform::LimitRunTime(limit, grace);
    if (stuck) {
      sigset_t report;
      ::sigemptyset(&report);
      ::sigaddset(&report, SIGRTMIN);
      ::sigprocmask(SIG_BLOCK, &report, nullptr);
    }
    for (;;) ::pause();
  }
  ::close(pipe_ends[1]);
  Ended ended;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) ended.error_output.append(buffer, got);
  ::close(pipe_ends[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  return ended;
}

TEST(RunLimit, ProcessThatCanActReportsAndEndsAsByTerm) {
  const Ended ended = RunLimitedChild(milliseconds(50), std::chrono::seconds(600), false);
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(ended.error_output, "configtool: the run took longer than 50 ms and was ended\n");
}

TEST(RunLimit, ProcessThatCannotActIsEndedByTheAlarmAfterTheGrace) {
  const Ended ended = RunLimitedChild(milliseconds(20), milliseconds(30), true);
  EXPECT_EQ(ended.signal, SIGALRM);
  EXPECT_EQ(ended.error_output, "");
}

TEST(RunLimit, AlarmIgnoredByTheParentStillEndsTheRun) {
  // cron or a shell may hand down SIGALRM ignored; the limit takes its default back.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGALRM, &ignore, &previous);
  const Ended ended = RunLimitedChild(milliseconds(20), milliseconds(30), true);
  ::sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(ended.signal, SIGALRM);
}

}  // namespace
