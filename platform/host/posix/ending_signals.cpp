#include "platform/host/ending_signals.h"

#include <csignal>

#include "platform/host/posix/held_signals.h"

namespace platform {
namespace {

// The signal mask from before the hold, put back by its release; the run is
// one thread, so the process's mask is the thread's.
sigset_t g_before_hold;
bool g_held = false;

sigset_t EndingSignals() {
  sigset_t signals;
  ::sigemptyset(&signals);
  ::sigaddset(&signals, SIGINT);
  ::sigaddset(&signals, SIGTERM);
  ::sigaddset(&signals, SIGHUP);
  ::sigaddset(&signals, SIGRTMIN);  // the run limit's report, which ends the run by SIGTERM
  return signals;
}

}  // namespace

void HoldEndingSignals() {
  if (g_held) return;
  const sigset_t signals = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &signals, &g_before_hold);
  g_held = true;
}

void ReleaseEndingSignals() {
  if (!g_held) return;
  g_held = false;
  // A signal pending meanwhile is delivered before this call returns.
  ::sigprocmask(SIG_SETMASK, &g_before_hold, nullptr);
}

void UnblockUnlessHeld(const sigset_t& signals) {
  sigset_t now = signals;
  if (g_held) {
    const sigset_t held = EndingSignals();
    for (int number = 1; number < NSIG; ++number) {
      if (::sigismember(&held, number) != 1 || ::sigismember(&now, number) != 1) continue;
      ::sigdelset(&now, number);
      ::sigdelset(&g_before_hold, number);
    }
  }
  ::sigprocmask(SIG_UNBLOCK, &now, nullptr);
}

void FailWritesBeyondFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
