#pragma once
// The status of the entry at a verbatim path, from a handle opened for its
// attributes alone (which no share mode refuses).
#include <string>

#include "platform/host/host.h"

namespace platform {

enum class Links { kAsThemselves, kFollowed };

host::Outcome StatusOfName(const std::wstring& path, Links links, host::EntryStatus& status);

}  // namespace platform
