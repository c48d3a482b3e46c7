#pragma once
// Folders emptied and removed through held handles alone. Each entry is
// removed by its one name in the directory that holds it, a link as the
// link itself, and only a real directory is entered (held by
// host::Host::HoldDirectoryAt, which passes no link), so that an account
// that can write in the folder cannot make the removal reach anything
// outside it. A failure is the FatalError of the first step that failed.
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace platform {

// Everything in the held folder removed; the folder itself stays.
void RemoveFolderEntries(host::Host& host, host::Handle folder);

// The folder `name` in the held `parent` emptied and removed; a link under
// the name is removed as itself, nothing it leads to is touched.
void RemoveFolder(host::Host& host, host::Handle parent, const std::string& name);

// The names of the real directories (no links) in the held directory, in
// no order.
std::vector<std::string> FolderNamesIn(host::Host& host, host::Handle directory);

// Whether the folder `name` in the held `parent` is a real directory of the
// user running ConfigTool that holds a regular file `marker`.
bool IsOwnFolderHolding(host::Host& host, host::Handle parent, const std::string& name, const std::string& marker);

// The folder `name` in the held `parent` emptied through the one hold that
// checked it, then removed, only where it is a real directory of the user
// running ConfigTool that holds a regular file `marker`; false, nothing
// removed, where it is not. So a folder another account puts under the name
// after a listing is looked at and emptied as one.
bool RemoveOwnFolderHolding(host::Host& host, host::Handle parent, const std::string& name, const std::string& marker);

}  // namespace platform
