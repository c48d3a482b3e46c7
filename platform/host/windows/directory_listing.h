#pragma once
// A directory's entries as FindFirstFileExW lists them: names as they are on
// disk, "." and ".." left out, each with the attributes the listing carries.
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace platform {

// `directory` is a verbatim path. A name with no UTF-8 form (a lone
// surrogate, which NTFS allows) is left out: no host name could reach it.
host::Outcome ListDirectory(const std::wstring& directory, std::vector<host::ListedEntry>& entries);

}  // namespace platform
