#pragma once
// The accounts a folder of the owner's alone is open to, and that access
// list itself. A folder made under another one takes the access rules its
// parent hands down (often every user may read), so a folder that must stay
// private gets a protected list of its own: full control for the user
// running ConfigTool, LocalSystem and the Administrators group, handed down
// to everything made in it, and nothing from the parent.
#include <windows.h>

#include <vector>

namespace platform {

// The SID of the user the process runs as, in a buffer of its own; empty
// where the system does not tell.
std::vector<unsigned char> ThisUserSid();

class PrivateAccess {
 public:
  PrivateAccess();
  PrivateAccess(const PrivateAccess&) = delete;
  PrivateAccess& operator=(const PrivateAccess&) = delete;

  // For CreateDirectoryW; nothing where the list could not be made (the
  // user's SID unknown), which the caller must refuse rather than make a
  // folder open to others.
  SECURITY_ATTRIBUTES* Attributes() { return made_ ? &attributes_ : nullptr; }

 private:
  std::vector<unsigned char> user_;
  std::vector<unsigned char> list_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool made_ = false;
};

}  // namespace platform
