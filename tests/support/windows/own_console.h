#pragma once
// For the checks that need a console on standard input and output: where
// they have none (ctest on Windows starts a test with pipes), the check
// takes a console of its own, whose window shows, and leaves the one it
// came with, so that its Ctrl-C reaches nobody else. Standard error stays
// where the caller reads it.
#include <windows.h>

namespace test_support {

inline bool StandardStreamsAreAConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

// True where standard input and output are a console afterwards.
inline bool TakeAConsole() {
  if (StandardStreamsAreAConsole()) return true;
  FreeConsole();
  if (!AllocConsole()) return false;
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return false;
  SetStdHandle(STD_INPUT_HANDLE, input);
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  return StandardStreamsAreAConsole();
}

}  // namespace test_support
