// The bound on a whole run, in a process of its own: where the process can
// still act it reports and ends as by SIGTERM; where it cannot (the report's
// signal never handled, as in a wait that only a fatal signal cuts), SIGALRM
// at its default action ends it after the grace.
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/host/run_limit.h"
#include "tests/platform/host/posix/forked_child.h"

namespace {

using std::chrono::milliseconds;

using posix_test::Ended;

// A child that limits its run, then waits for a signal for ever (`stuck`:
// with the report's signal blocked).
Ended RunLimitedChild(milliseconds limit, milliseconds grace, bool stuck) {
  return posix_test::InChild([&] {
    platform::LimitRunTime(limit, grace);
    if (stuck) {
      sigset_t report;
      ::sigemptyset(&report);
      ::sigaddset(&report, SIGRTMIN);
      ::sigprocmask(SIG_BLOCK, &report, nullptr);
    }
    for (;;) ::pause();
  });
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
