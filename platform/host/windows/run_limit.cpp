#include "platform/host/run_limit.h"

#include <windows.h>

#include <string>

#include "platform/host/windows/held_run_end.h"

namespace platform {
namespace {

std::string g_report;
DWORD g_grace_ms = 0;

void ReportAndEnd() {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), g_report.data(), static_cast<DWORD>(g_report.size()), &written,
              nullptr);
  // No wait on Windows is beyond the reach of TerminateProcess.
  ::TerminateProcess(::GetCurrentProcess(), 1);
}

// A step that holds the ending signals reports first, within the grace that
// POSIX's hard stop gives it too; then the run ends all the same.
void CALLBACK OnLimit(PVOID, BOOLEAN) {
  if (EndAtReleaseIfHeld(ReportAndEnd)) ::Sleep(g_grace_ms);
  ReportAndEnd();
}

}  // namespace

void LimitRunTime(std::chrono::milliseconds limit, std::chrono::milliseconds grace) {
  g_report = RunLimitReport(limit);
  g_grace_ms = static_cast<DWORD>(grace.count());
  HANDLE timer = nullptr;
  ::CreateTimerQueueTimer(&timer, nullptr, OnLimit, nullptr, static_cast<DWORD>(limit.count()), 0,
                          WT_EXECUTEONLYONCE | WT_EXECUTELONGFUNCTION);
}

}  // namespace platform
