#pragma once
// What the system tells of a directory entry, in the terms the file services
// and the DOS services ask in: what kind of entry it is, its size and time,
// whether it is read-only, whether it is known under other names, and which
// file it is.
#include <cstdint>

namespace platform::host {

enum class EntryKind { kFile, kDirectory, kLink, kOther };

// The one file behind a name: two names with the same identity are one file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Changes whenever the entry changes (a directory: whenever a name in it is
// added, removed or renamed), so that a listing made while it stays the same
// is still true.
struct EntryVersion {
  std::int64_t modified_seconds = 0, modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0, changed_nanoseconds = 0;
  bool operator==(const EntryVersion&) const = default;
};

struct EntryStatus {
  EntryKind kind = EntryKind::kOther;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970-01-01 00:00 UTC
  // Nobody may write it (tested on the permissions, so that it holds for root too).
  bool read_only = false;
  // The system's own hidden and system marks, where it has them (Windows);
  // elsewhere false, and a name beginning with "." is what hides an entry.
  bool hidden = false;
  bool system = false;
  // The names it has; a file written in place must have one. 0 for an open
  // file deleted, or whose delete waits for its last open to close.
  std::uint64_t links = 1;
  FileIdentity identity;
  EntryVersion version;
};

}  // namespace platform::host
