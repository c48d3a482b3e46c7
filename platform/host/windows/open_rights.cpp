/*
 * Turns the host's three choices for an open into CreateFileW's access, share mode and
 * disposition, each starting from zero.
 */
#include "platform/host/windows/open_rights.h"

namespace platform {

OpenRights RightsFor(host::Access access, host::Creation creation, host::LockKind sharing) {
  OpenRights rights;
  switch (access) {
    case host::Access::kRead: rights.access = GENERIC_READ; break;
    case host::Access::kWrite: rights.access = GENERIC_WRITE; break;
    case host::Access::kReadWrite: rights.access = GENERIC_READ | GENERIC_WRITE; break;
  }
  if (sharing == host::LockKind::kExclusive) {
    // Added to the access the switch above has assigned, so it must come after it: an exclusive
    // read ends as GENERIC_READ | DELETE.
    rights.access |= DELETE;
    rights.sharing = FILE_SHARE_DELETE;
  } else {
    rights.sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
  switch (creation) {
    case host::Creation::kExisting: rights.disposition = OPEN_EXISTING; break;
    case host::Creation::kIfMissing: rights.disposition = OPEN_ALWAYS; break;
    case host::Creation::kNew: rights.disposition = CREATE_NEW; break;
  }
  return rights;
}

}  // namespace platform
