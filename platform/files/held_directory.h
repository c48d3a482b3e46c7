#pragma once
// A directory held from the host, closed at the end of the scope; or one
// borrowed from whoever keeps it held (the file services' current
// directory), which the scope leaves open.
#include <utility>

#include "platform/host/host.h"

namespace platform {

class HeldDirectory {
 public:
  HeldDirectory(host::Host& host, host::Handle directory) : host_(&host), directory_(directory) {}
  static HeldDirectory Borrowed(host::Host& host, host::Handle directory) {
    HeldDirectory borrowed(host, directory);
    borrowed.owned_ = false;
    return borrowed;
  }
  ~HeldDirectory() {
    if (owned_) host_->Close(directory_);
  }
  HeldDirectory(HeldDirectory&& other) noexcept
      : host_(other.host_), directory_(std::exchange(other.directory_, host::Handle{})), owned_(other.owned_) {}
  HeldDirectory& operator=(HeldDirectory&& other) noexcept {
    if (this != &other) {
      if (owned_) host_->Close(directory_);
      host_ = other.host_;
      directory_ = std::exchange(other.directory_, host::Handle{});
      owned_ = other.owned_;
    }
    return *this;
  }
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;

  host::Handle Handle() const { return directory_; }
  bool Owned() const { return owned_; }
  // The handle, to be closed by the caller from now on (an owned one only).
  host::Handle Release() {
    owned_ = false;
    return directory_;
  }

 private:
  host::Host* host_;
  host::Handle directory_;
  bool owned_ = true;
};

}  // namespace platform
