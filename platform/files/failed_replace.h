#pragma once
// What is left after a replace that failed. Some systems take the old file's
// name away before they give up (the Linux SMB client unlinks the target and
// tries again, which marks the old file, still open here, to be deleted on its
// close): then the old name no longer holds the old file, and discarding the
// new one would leave neither.
#include <string>

#include "platform/host/host.h"

namespace platform {

enum class AfterFailedReplace {
  kOldStands,    // the name still holds the old file: the new one may go
  kNewTookName,  // the name had gone; the new file took it without replacing anything
  kNewKeptAside, // the name had gone and could not be taken: the new file stays under its own name
};

// Whether `name` in `directory` still names the open file `old_file` (and the
// file still has a name at all). False where either cannot be told.
bool StillNamesFile(host::Host& host, host::Handle old_file, host::Handle directory, const std::string& name);

// After Replace(new file `new_name` in `new_directory` over `old_name` in
// `old_directory`) failed: where the old name still holds `old_file`, nothing
// is done. Otherwise `old_file` is closed (so that a delete the system holds
// back until its close is done with) and set invalid, and the new file is
// renamed to the old name where that name is free, never over anything.
AfterFailedReplace RecoverFailedReplace(host::Host& host, host::Handle& old_file, host::Handle old_directory,
                                        const std::string& old_name, host::Handle new_directory,
                                        const std::string& new_name);

}  // namespace platform
