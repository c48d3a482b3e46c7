#pragma once
// For the checks that run on a console of their own, whose standard output
// is that console: each mismatch is told on standard error and counted, and
// the check's exit status says whether there was any.
#include <cstdio>
#include <string>

namespace test_support {

inline int& Mismatches() {
  static int count = 0;
  return count;
}

inline void Expect(bool good, const std::string& what) {
  if (good) return;
  ++Mismatches();
  std::fprintf(stderr, "MISMATCH: %s\n", what.c_str());
}

// The last line of the report; the check's exit status.
inline int MismatchesReported() {
  std::fprintf(stderr, "%s: %d mismatches\n", Mismatches() == 0 ? "PASS" : "FAIL", Mismatches());
  return Mismatches() == 0 ? 0 : 1;
}

}  // namespace test_support
