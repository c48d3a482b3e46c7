#pragma once
// How a file in a held directory is opened and locked, in the terms the file
// services ask in.
namespace platform::host {

enum class Access { kRead, kWrite, kReadWrite };

// kIfMissing: a missing file is created; kNew: the file must not exist yet
// (an existing name, even a link, fails as "File already exists").
enum class Creation { kExisting, kIfMissing, kNew };

// The nodes' lock over the whole file: shared (a read lock, which other
// readers share) or exclusive (a write lock, which nobody shares).
enum class LockKind { kShared, kExclusive };

}  // namespace platform::host
