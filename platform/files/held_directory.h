#pragma once
// A directory held from the host, closed at the end of the scope.
#include "platform/host/host.h"

namespace platform {

class HeldDirectory {
 public:
  HeldDirectory(host::Host& host, host::Handle directory) : host_(host), directory_(directory) {}
  ~HeldDirectory() { host_.Close(directory_); }
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  host::Handle Handle() const { return directory_; }

 private:
  host::Host& host_;
  host::Handle directory_;
};

}  // namespace platform
