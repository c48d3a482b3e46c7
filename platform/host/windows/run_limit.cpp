#include "platform/host/run_limit.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

std::string g_report;

void CALLBACK ReportAndEnd(PVOID, BOOLEAN) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), g_report.data(), static_cast<DWORD>(g_report.size()), &written,
              nullptr);
  // No wait on Windows is beyond the reach of TerminateProcess.
  ::TerminateProcess(::GetCurrentProcess(), 1);
}

}  // namespace

void LimitRunTime(std::chrono::milliseconds limit, std::chrono::milliseconds /*grace*/) {
  g_report = RunLimitReport(limit);
  HANDLE timer = nullptr;
  ::CreateTimerQueueTimer(&timer, nullptr, ReportAndEnd, nullptr, static_cast<DWORD>(limit.count()), 0,
                          WT_EXECUTEONLYONCE);
}

}  // namespace platform
