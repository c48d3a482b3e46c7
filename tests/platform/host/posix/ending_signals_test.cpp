// The hold of the signals that end a run, in a process of its own: a signal
// that comes while held waits, and the release lets it end the process as
// it would have; the run limit's report and its SIGTERM wait too.
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/host/ending_signals.h"
#include "platform/host/run_limit.h"
#include "tests/platform/host/posix/forked_child.h"

namespace {

using posix_test::Ended;
using posix_test::InChild;

void Say(const char* text) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::char_traits<char>::length(text));
}

struct HoldCase {
  int signal;
  int holds;  // a second hold adds nothing: one release ends it
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << ::strsignal(c.signal) << ", held " << c.holds << "x"; }

class HeldSignal : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldSignal, WaitsForTheReleaseThenEndsTheProcess) {
  const HoldCase c = GetParam();
  const Ended ended = InChild([&] {
    for (int i = 0; i < c.holds; ++i) platform::HoldEndingSignals();
    ::kill(::getpid(), c.signal);
    Say("step done\n");
    platform::ReleaseEndingSignals();
    Say("after the release\n");
  });
  EXPECT_EQ(ended.signal, c.signal);
  EXPECT_EQ(ended.error_output, "step done\n");
}

INSTANTIATE_TEST_SUITE_P(Table, HeldSignal,
                         ::testing::Values(HoldCase{SIGINT, 1}, HoldCase{SIGTERM, 1}, HoldCase{SIGHUP, 1},
                                           HoldCase{SIGTERM, 2}));

TEST(HeldSignal, IgnoredByTheParentStaysIgnored) {
  // nohup hands SIGHUP down ignored: the release must not make it end the run.
  const Ended ended = InChild([] {
    ::signal(SIGHUP, SIG_IGN);
    platform::HoldEndingSignals();
    ::kill(::getpid(), SIGHUP);
    platform::ReleaseEndingSignals();
    Say("after the release\n");
  });
  EXPECT_EQ(ended.exit_status, 0);
  EXPECT_EQ(ended.error_output, "after the release\n");
}

TEST(HeldSignal, RunLimitReportsAndEndsAfterTheRelease) {
  const Ended ended = InChild([] {
    platform::HoldEndingSignals();
    platform::LimitRunTime(std::chrono::milliseconds(1), std::chrono::seconds(600));
    // The limit has come once its signal waits.
    for (sigset_t pending; ::sigpending(&pending) == 0 && !::sigismember(&pending, SIGRTMIN);) ::sched_yield();
    Say("step done\n");
    platform::ReleaseEndingSignals();
    Say("after the release\n");
  });
  EXPECT_EQ(ended.signal, SIGTERM);
  EXPECT_EQ(ended.error_output, "step done\nconfigtool: the run took longer than 1 ms and was ended\n");
}

}  // namespace
