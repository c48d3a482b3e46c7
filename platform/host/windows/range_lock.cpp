#include "platform/host/windows/range_lock.h"

namespace platform {
namespace {

// Offsets 0 to 2^63 - 1: what Samba maps onto a POSIX lock of the whole file;
// a range reaching past it would be left out of the mapping.
constexpr DWORD kLengthLow = 0xFFFFFFFFu;
constexpr DWORD kLengthHigh = 0x7FFFFFFFu;

}  // namespace

bool LockWholeRange(HANDLE file, bool exclusive) {
  OVERLAPPED from_start{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return ::LockFileEx(file, flags, 0, kLengthLow, kLengthHigh, &from_start) != FALSE;
}

void UnlockWholeRange(HANDLE file) {
  OVERLAPPED from_start{};
  ::UnlockFileEx(file, 0, kLengthLow, kLengthHigh, &from_start);
}

}  // namespace platform
