#include "platform/host/ending_signals.h"

#include <windows.h>

#include <cstdlib>

#include "platform/host/windows/held_run_end.h"

namespace platform {
namespace {

// The console's events come on a thread of their own and the run limit's
// on a timer's: all the hold's state is under one lock.
INIT_ONCE g_made = INIT_ONCE_STATIC_INIT;
CRITICAL_SECTION g_lock;
HANDLE g_released = nullptr;  // set by the release, for a close waiting in its handler
bool g_held = false;
bool g_interrupted = false;   // a Ctrl-C or Ctrl-Break came during the hold
void (*g_run_end)() = nullptr;  // the run limit's end, kept by a hold

// The system ends the process 5 seconds after a close event (logoff and
// shutdown: longer) whatever the handlers do; the wait stays within that.
constexpr DWORD kCloseWait = 4500;

BOOL CALLBACK Make(PINIT_ONCE, PVOID, PVOID*) {
  InitializeCriticalSection(&g_lock);
  g_released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return TRUE;
}

void MakeOnce() { InitOnceExecuteOnce(&g_made, Make, nullptr, nullptr); }

// Called before the handlers registered earlier (the console session's).
BOOL WINAPI WhileHeld(DWORD event) {
  EnterCriticalSection(&g_lock);
  const bool held = g_held;
  if (held && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) g_interrupted = true;
  LeaveCriticalSection(&g_lock);
  if (!held) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;  // acted on at the release
  // Close, logoff, shutdown: the step goes on meanwhile; the next handlers
  // (the console handed back) and the system's end follow.
  WaitForSingleObject(g_released, kCloseWait);
  return FALSE;
}

}  // namespace

bool EndAtReleaseIfHeld(void (*end)()) {
  MakeOnce();
  EnterCriticalSection(&g_lock);
  const bool held = g_held;
  if (held) g_run_end = end;
  LeaveCriticalSection(&g_lock);
  return held;
}

void HoldEndingSignals() {
  MakeOnce();
  EnterCriticalSection(&g_lock);
  const bool already = g_held;
  if (!already) {
    g_held = true;
    g_interrupted = false;
    g_run_end = nullptr;
    ResetEvent(g_released);
  }
  LeaveCriticalSection(&g_lock);
  if (!already) SetConsoleCtrlHandler(WhileHeld, TRUE);
}

void ReleaseEndingSignals() {
  MakeOnce();
  EnterCriticalSection(&g_lock);
  const bool was_held = g_held;
  g_held = false;
  const bool interrupted = g_interrupted;
  void (*run_end)() = g_run_end;
  g_run_end = nullptr;
  LeaveCriticalSection(&g_lock);
  if (!was_held) return;
  SetConsoleCtrlHandler(WhileHeld, FALSE);
  SetEvent(g_released);
  if (run_end != nullptr) run_end();
  // exit() runs the console session's hand-back (atexit), as the end of a
  // run does; the status is the one Windows gives a process Ctrl-C ends.
  if (interrupted) std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
}

void FailWritesBeyondFileSizeLimit() {}

}  // namespace platform
