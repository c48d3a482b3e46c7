/*
 * Sorts the owner of an open handle's entry into the classes that decide whether a link is
 * followed. The caller reads the owner from the handle, then passes it on with the link count for
 * the verdict. An owner that cannot be read counts as someone else, so a failure leads to refusal.
 */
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

// Whether `owner` is the owner the process's token gives what it makes.
bool IsTokenOwner(PSID owner) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  // The first query has no buffer and serves only to learn the length; the second fills the
  // buffer, into which the Owner pointer then leads.
  DWORD length = 0;
  ::GetTokenInformation(token, TokenOwner, nullptr, 0, &length);
  std::vector<unsigned char> buffer(length);
  const bool same = length != 0 && ::GetTokenInformation(token, TokenOwner, buffer.data(), length, &length) &&
                    ::EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner) != FALSE;
  ::CloseHandle(token);
  return same;
}

}  // namespace

// A count of 0 is refused as well as one above 1.
bool IsTrustedLink(LinkOwner owner, DWORD links) { return owner != LinkOwner::kSomeoneElse && links == 1; }

LinkOwner OwnerOfHandle(HANDLE handle) {
  // The owner points into the descriptor, so it must be compared before the descriptor is freed.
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

bool OwnedByThisProcess(HANDLE handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool own = owner != nullptr && (IsThisUser(owner) || IsTokenOwner(owner));
  ::LocalFree(descriptor);
  return own;
}

}  // namespace platform
