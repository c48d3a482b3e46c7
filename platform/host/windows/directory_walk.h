#pragma once
// A host directory reached from its drive's root (or its share) one name at
// a time, each name opened as it stands, never through a link unless the
// link is trusted (link_trust.h). Every directory on the way stays open,
// shared for reading and writing but not for deleting, so that no name on
// the way can be renamed or deleted while the walk's end is held: a name in
// the held directory is then reached as its path and that name.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/host/host.h"

namespace platform {

struct HeldPath {
  std::vector<HANDLE> handles;  // the root first, the directory reached last
  std::wstring path;            // the directory's verbatim path
};

host::Outcome WalkToDirectory(const std::string& host_path, HeldPath& held, std::string& refused_link);

void CloseHeldPath(HeldPath& held);

// The entry at a verbatim path opened as the walk holds a directory on its
// way: listing it, sharing reading and writing but not deletion, a reparse
// point as itself. INVALID_HANDLE_VALUE with the system's error on failure.
HANDLE OpenHeldDirectory(const std::wstring& path);

}  // namespace platform
