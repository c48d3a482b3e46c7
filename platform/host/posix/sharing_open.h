#pragma once
// A file in a held directory opened with the sharing lock of the nodes'
// convention (see the README).
#include <string>

#include "platform/host/host.h"
#include "platform/host/posix/system_calls.h"

namespace platform {

// Opens `name` in the held directory and takes the lock `sharing` asks for
// (a descriptor for reading can only take a shared one, one for writing only
// an exclusive one). `fd` and `status` (the open file's own) are set where
// it succeeds; a lock that another open file holds is kHeld, a link under the
// name kIsLink.
host::Outcome OpenWithSharingLock(SystemCalls& calls, int directory_fd, const std::string& name, host::Access access,
                                  host::Creation creation, host::LockKind sharing, int& fd, host::EntryStatus& status);

}  // namespace platform
