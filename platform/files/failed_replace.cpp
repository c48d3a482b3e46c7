#include "platform/files/failed_replace.h"

namespace platform {

AfterFailedReplace RecoverFailedReplace(host::Host& host, host::Handle& old_file, const host::FileIdentity& old_identity,
                                        host::Handle old_directory, const std::string& old_name,
                                        host::Handle new_directory, const std::string& new_name) {
  host.Close(old_file);
  old_file = {};
  // Closed, the file has either gone or is under its name still; no open of
  // ours keeps a name that is going in place.
  host::EntryStatus named;
  if (!host.StatusAt(old_directory, old_name, named).Failed() && named.identity == old_identity) {
    return AfterFailedReplace::kOldStands;
  }
  if (host.RenameNoReplace(new_directory, new_name, old_directory, old_name).Failed()) {
    return AfterFailedReplace::kNewKeptAside;
  }
  return AfterFailedReplace::kNewTookName;
}

}  // namespace platform
