#pragma once
// Which links the walk to a directory follows. ConfigTool may run as an
// administrator in a game directory the game's account can write, and any
// user who can write a directory can make a junction in it that leads
// anywhere. A link on the way is therefore followed only where the system
// (LocalSystem), the Administrators group or the user running ConfigTool owns
// it, and it has no second name; any other stops the walk.
#include <windows.h>

namespace platform {

enum class LinkOwner { kSystem, kAdministrators, kThisUser, kSomeoneElse };

bool IsTrustedLink(LinkOwner owner, DWORD links);

// The owner of the entry an open handle names (opened with READ_CONTROL);
// kSomeoneElse where the system does not tell.
LinkOwner OwnerOfHandle(HANDLE handle);

// Whether the entry an open handle names (opened with READ_CONTROL) is owned
// by the user running ConfigTool or by the owner the process's token gives
// the objects it makes (the Administrators group, for an elevated
// administrator); false where the system does not tell.
bool OwnedByThisProcess(HANDLE handle);

}  // namespace platform
