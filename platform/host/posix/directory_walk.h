#pragma once
// A host directory reached from "/" one name at a time, each name opened in
// the directory before it, so that nothing on the way is looked up twice and
// every later call works on the very directory that was checked.
//
// ConfigTool runs as root in a game directory that the game's account can
// write; a symbolic link made there could lead anywhere root can write. A
// link on the way is therefore followed only where root or the user running
// ConfigTool made it (a link the sysop set up, such as MAIL on another disk)
// and nobody has linked it in under a second name; any other stops the walk.
#include <string>
#include <sys/stat.h>

#include "platform/host/posix/system_calls.h"

namespace platform {

struct DirectoryWalk {
  int fd = -1;               // the directory (O_PATH); the caller closes it
  int error = 0;             // errno where no directory was reached: ENOENT, ENOTDIR, ELOOP, ...
  std::string refused_link;  // the host path of the link not followed, where that stopped it
};

DirectoryWalk WalkToDirectory(SystemCalls& calls, const std::string& host_directory);

// A symbolic link (its own status) that the walk follows.
bool IsTrustedLink(const struct stat& link);

}  // namespace platform
