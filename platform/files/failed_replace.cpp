#include "platform/files/failed_replace.h"

namespace platform {

bool StillNamesFile(host::Host& host, host::Handle old_file, host::Handle directory, const std::string& name) {
  host::EntryStatus opened;
  host::EntryStatus named;
  if (host.FileStatus(old_file, opened).Failed() || host.StatusAt(directory, name, named).Failed()) return false;
  return opened.links > 0 && opened.identity == named.identity;
}

AfterFailedReplace RecoverFailedReplace(host::Host& host, host::Handle& old_file, host::Handle old_directory,
                                        const std::string& old_name, host::Handle new_directory,
                                        const std::string& new_name) {
  if (StillNamesFile(host, old_file, old_directory, old_name)) return AfterFailedReplace::kOldStands;
  host.Close(old_file);
  old_file = {};
  if (host.RenameNoReplace(new_directory, new_name, old_directory, old_name).Failed()) {
    return AfterFailedReplace::kNewKeptAside;
  }
  return AfterFailedReplace::kNewTookName;
}

}  // namespace platform
