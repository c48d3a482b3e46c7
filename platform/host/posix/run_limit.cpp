#include "platform/host/run_limit.h"

#include <csignal>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "platform/host/posix/held_signals.h"

namespace platform {
namespace {

// The report, made before the signal comes: the handler only writes it.
char g_report[128];
std::size_t g_report_size = 0;

void ReportAndEnd(int) {
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, g_report, g_report_size);
  // As an operator's kill: a terminal in raw mode is handed back by its own handler.
  ::raise(SIGTERM);
}

timespec TimeSpecOf(std::chrono::milliseconds duration) {
  timespec time{};
  time.tv_sec = static_cast<time_t>(duration.count() / 1000);
  time.tv_nsec = static_cast<long>(duration.count() % 1000) * 1000000L;
  return time;
}

}  // namespace

void LimitRunTime(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  const std::string report = RunLimitReport(limit);
  g_report_size = report.copy(g_report, sizeof g_report);

  // The end where nothing else reaches: SIGALRM at its default action, which
  // ends the process even from a wait the kernel lets only such a signal cut.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGALRM, &default_action, nullptr);
  sigset_t signals;
  ::sigemptyset(&signals);
  ::sigaddset(&signals, SIGALRM);
  ::sigaddset(&signals, SIGRTMIN);
  UnblockUnlessHeld(signals);
  itimerval hard_stop{};
  const timespec hard = TimeSpecOf(limit + grace);
  hard_stop.it_value.tv_sec = hard.tv_sec;
  hard_stop.it_value.tv_usec = hard.tv_nsec / 1000;
  ::setitimer(ITIMER_REAL, &hard_stop, nullptr);

  // The report where the process can still act: a signal of its own, so
  // that no other program's signal is taken for the limit.
  struct sigaction report_action {};
  report_action.sa_handler = ReportAndEnd;
  ::sigemptyset(&report_action.sa_mask);
  ::sigaction(SIGRTMIN, &report_action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGRTMIN;
  timer_t timer{};
  if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return;  // the hard stop still bounds the run
  itimerspec soft_stop{};
  soft_stop.it_value = TimeSpecOf(limit);
  ::timer_settime(timer, 0, &soft_stop, nullptr);
}

}  // namespace platform
