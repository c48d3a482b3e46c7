#pragma once
// The status of what an open handle names, in the seam's terms.
#include <windows.h>

#include "platform/host/host.h"

namespace platform {

host::Outcome StatusOfHandle(HANDLE handle, host::EntryStatus& status);

// The reparse tag and attributes of an open handle's entry.
host::Outcome AttributesOfHandle(HANDLE handle, DWORD& attributes, DWORD& reparse_tag);

}  // namespace platform
