#include "platform/host/windows/link_trust.h"

#include <aclapi.h>

#include <vector>

#include "platform/host/windows/private_access.h"

namespace platform {
namespace {

bool IsThisUser(PSID owner) {
  std::vector<unsigned char> user = ThisUserSid();
  return !user.empty() && ::EqualSid(owner, user.data()) != FALSE;
}

}  // namespace

bool IsTrustedLink(LinkOwner owner, DWORD links) { return owner != LinkOwner::kSomeoneElse && links == 1; }

LinkOwner OwnerOfHandle(HANDLE handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
    return LinkOwner::kSomeoneElse;
  }
  LinkOwner kind = LinkOwner::kSomeoneElse;
  if (owner == nullptr) {
    kind = LinkOwner::kSomeoneElse;
  } else if (::IsWellKnownSid(owner, WinLocalSystemSid)) {
    kind = LinkOwner::kSystem;
  } else if (::IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) {
    kind = LinkOwner::kAdministrators;
  } else if (IsThisUser(owner)) {
    kind = LinkOwner::kThisUser;
  }
  ::LocalFree(descriptor);
  return kind;
}

}  // namespace platform
