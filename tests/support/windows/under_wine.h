#pragma once
// Whether the tests run under wine rather than on Windows itself: some of
// what Windows does (access lists of their own, Task Scheduler, POSIX
// renames, the rights of a user who is no administrator) wine has not, and
// a test of it is skipped there with the reason, to run on Windows.
#include <windows.h>

#include <gtest/gtest.h>

namespace test_support {

inline bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace test_support

// Ends the test as skipped under wine, saying what wine lacks.
#define SKIP_UNDER_WINE(lacks)                                                    \
  do {                                                                           \
    if (test_support::UnderWine()) GTEST_SKIP() << "wine " << lacks << ": runs on Windows"; \
  } while (false)
