#pragma once
// What is left after a replace that failed. Some systems take the old file's
// name away before they give up (the Linux SMB client unlinks the target and
// tries again, which marks the old file, still open here, to be deleted on
// its close): then the old name no longer holds the old file, and discarding
// the new one would leave neither.
#include <string>

#include "platform/host/host.h"

namespace platform {

enum class AfterFailedReplace {
  kOldStands,    // the name still holds the old file: the new one may go
  kNewTookName,  // the name had gone; the new file took it without replacing anything
  kNewKeptAside, // the name had gone and could not be taken: the new file stays under its own name
};

// After Replace(new file `new_name` in `new_directory` over `old_name` in
// `old_directory`) failed. `old_file` is closed first and set invalid, so
// that a delete the system holds back until its last close is done with
// (a host may have closed it already); then where the old name still names
// the file of `old_identity`, taken before the replace, nothing more is
// done. Otherwise the new file is renamed to the old name where that name is
// free, never over anything.
AfterFailedReplace RecoverFailedReplace(host::Host& host, host::Handle& old_file, const host::FileIdentity& old_identity,
                                        host::Handle old_directory, const std::string& old_name,
                                        host::Handle new_directory, const std::string& new_name);

}  // namespace platform
