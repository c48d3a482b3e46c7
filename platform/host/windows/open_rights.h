#pragma once
// What CreateFileW is asked for an open of the seam: the access, the share
// mode that is DOS's sharing itself, and what to do where the name is taken
// or missing.
//
// An exclusive open lets nobody else read or write; an ordinary one lets
// others read and write beside it. Either lets others delete or rename the
// name, as a lock on POSIX does: ConfigTool's own atomic replace renames a
// new file over one it still holds, which the system allows only where every
// open of the old file shares deleting. An exclusive open also asks for the
// right to delete, so that the file it holds can itself be renamed into
// place, and so that a node holding the file in any way (not sharing
// deleting, as programs do unless they ask) keeps ConfigTool out.
#include <windows.h>

#include "platform/host/file_access.h"

namespace platform {

struct OpenRights {
  DWORD access = 0;
  DWORD sharing = 0;
  DWORD disposition = 0;
};

OpenRights RightsFor(host::Access access, host::Creation creation, host::LockKind sharing);

}  // namespace platform
