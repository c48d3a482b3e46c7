#pragma once
// The byte-range lock every open of a game file takes beside its share mode
// (see the README). A share mode stays inside the SMB server: Samba keeps
// it to itself, so programs on the server's own disk never see it. A
// byte-range lock Samba carries onto a POSIX lock of the file ("posix
// locking", its default), which the nodes and ConfigTool on the server take
// and see; and a Linux SMB client's POSIX locks arrive at a Windows server
// as byte-range locks. So nodes and ConfigTool on every system see each
// other where each takes both.
#include <windows.h>

#include "platform/host/file_access.h"

namespace platform {

// Whether an open takes the range lock: an exclusive one (exclusive use), or
// one that only reads (ordinary use, a shared lock). An ordinary open that
// writes takes none: a shared range lock refuses even its holder's writes,
// and an exclusive one would refuse the others' reads that ordinary use
// allows; its share mode stands alone.
inline bool TakesRangeLock(host::Access access, host::LockKind sharing) {
  return sharing == host::LockKind::kExclusive || access == host::Access::kRead;
}

// The whole range a POSIX lock "to the end of the file" covers, locked
// without waiting, exclusive or shared. False with the system's error
// (ERROR_LOCK_VIOLATION: another open holds a lock on it) where it is refused.
bool LockWholeRange(HANDLE file, bool exclusive);
void UnlockWholeRange(HANDLE file);

}  // namespace platform
