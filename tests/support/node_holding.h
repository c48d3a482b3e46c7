#pragma once
// A game node holding a file in a directory, opened as the nodes open it,
// through file services and a host of its own (another open of the file, as
// another process's would be), until it goes.
#include <string>
#include <string_view>

#include "platform/files/file_services.h"
#include "platform/host/host.h"

namespace test_support {

class NodeHolding {
 public:
  NodeHolding(const std::string& directory, std::string_view name, platform::FileMode mode, platform::Sharing sharing)
      : files_(platform::host::RealHost(), directory) {
    files_.Open(name, 1, mode, sharing);
  }

 private:
  platform::FileServices files_;
};

}  // namespace test_support
