/*
 * Turns what Windows reports of an entry into the seam's status, either from an open handle's
 * information or from a listing's record. Both conversions share the helpers for kind, marks and
 * times, so they judge the same data alike. Nothing here opens an entry or queries the system: the
 * callers gather the data first, and no conversion reports a failure.
 */
#include "platform/host/windows/entry_status.h"

namespace platform {
namespace {

constexpr ULONGLONG kTicksPerSecond = 10'000'000;
// 1601-01-01 to 1970-01-01 in file-time ticks.
constexpr ULONGLONG kUnixEpochTicks = 116'444'736'000'000'000ULL;

ULONGLONG TicksOf(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The link test comes first because a junction also carries the directory attribute and would
// otherwise pass for a plain directory.
host::EntryKind KindOf(DWORD attributes, DWORD reparse_tag) {
  if (IsLinkReparse(attributes, reparse_tag)) return host::EntryKind::kLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return host::EntryKind::kDirectory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return host::EntryKind::kOther;
  return host::EntryKind::kFile;
}

void MarksOf(DWORD attributes, host::EntryStatus& status) {
  status.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  status.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
}

}  // namespace

bool IsLinkReparse(DWORD attributes, DWORD reparse_tag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  if (reparse_tag == 0) return true;
  return IsReparseTagNameSurrogate(reparse_tag);
}

void UnixTimeOf(ULONGLONG file_time, std::int64_t& seconds, std::int64_t& nanoseconds) {
  // Both sides are made signed before the subtraction, as an unsigned difference would wrap for a
  // time before 1970.
  const LONGLONG since_epoch = static_cast<LONGLONG>(file_time) - static_cast<LONGLONG>(kUnixEpochTicks);
  LONGLONG whole = since_epoch / static_cast<LONGLONG>(kTicksPerSecond);
  LONGLONG rest = since_epoch % static_cast<LONGLONG>(kTicksPerSecond);
  // Division rounds toward zero, so a time before 1970 is moved down to keep the nanoseconds from
  // going negative: one tick before 1970 gives whole 0 and rest -1, which become -1 second and
  // 999,999,900 nanoseconds.
  if (rest < 0) {
    rest += static_cast<LONGLONG>(kTicksPerSecond);
    --whole;
  }
  seconds = whole;
  nanoseconds = rest * 100;
}

host::EntryStatus StatusOfHandleInfo(const BY_HANDLE_FILE_INFORMATION& info, DWORD reparse_tag,
                                     LONGLONG change_time, bool disk_file) {
  host::EntryStatus status;
  status.kind = disk_file ? KindOf(info.dwFileAttributes, reparse_tag) : host::EntryKind::kOther;
  // The high half is widened before the shift; high 1 and low 0 make 4,294,967,296 bytes.
  status.size = static_cast<std::int64_t>((static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  MarksOf(info.dwFileAttributes, status);
  status.links = info.nNumberOfLinks;
  status.identity = {info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  UnixTimeOf(TicksOf(info.ftLastWriteTime), status.version.modified_seconds, status.version.modified_nanoseconds);
  status.modified = status.version.modified_seconds;
  // Converting a missing change time would date the change to 1601, so the fields keep their
  // initial values.
  if (change_time != 0) {
    UnixTimeOf(static_cast<ULONGLONG>(change_time), status.version.changed_seconds,
               status.version.changed_nanoseconds);
  }
  return status;
}

host::EntryStatus StatusOfFindData(const WIN32_FIND_DATAW& found) {
  host::EntryStatus status;
  // A listing gives the tag of a reparse point in dwReserved0.
  status.kind = KindOf(found.dwFileAttributes, found.dwReserved0);
  status.size = static_cast<std::int64_t>((static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
  MarksOf(found.dwFileAttributes, status);
  UnixTimeOf(TicksOf(found.ftLastWriteTime), status.version.modified_seconds, status.version.modified_nanoseconds);
  status.modified = status.version.modified_seconds;
  return status;
}

}  // namespace platform
