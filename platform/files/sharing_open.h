#pragma once
// A data file opened with the sharing lock of the nodes' convention (see the
// README): the lock is taken on the file the name names, and a lock that
// another program holds is the fatal "Permission denied".
#include <string>
#include <sys/stat.h>

#include "platform/host/posix/system_calls.h"

namespace platform {

// Opens `name` in the held directory and takes the sharing lock: a write
// lock for exclusive sharing, a read lock for ordinary sharing (a descriptor
// open for reading only can take only a read lock, one open for writing only
// only a write lock). The open never follows a link (ELOOP where the name is
// one) and never waits (a FIFO or device opens at once, to be refused on
// `opened`, the descriptor's status). Then checks that the name still names
// the locked file (it may have been renamed over or deleted meanwhile) and
// opens it again where it does not. Returns the descriptor, or -1 with errno
// where the open failed; a lock held by another is the fatal "Permission denied".
int OpenWithSharingLock(SystemCalls& calls, int directory_fd, const std::string& name, int flags, mode_t mode,
                        bool exclusive, struct stat& opened);

}  // namespace platform
