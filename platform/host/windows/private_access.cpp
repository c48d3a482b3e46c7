/*
 * Builds, in one constructor, an access list for three accounts and the descriptor and attributes
 * that carry it to a create call. Any step that fails returns early and leaves made_ false, so
 * that Attributes() gives null. The attributes point at descriptor_, which points into list_: the
 * object must outlive each use of them, and list_ must not be resized once filled.
 */
#include "platform/host/windows/private_access.h"

namespace platform {
namespace {

// Read, write, delete, change the rules: all of it, to the folder and to
// every file and folder made in it.
constexpr DWORD kFullControl = FILE_ALL_ACCESS;
constexpr DWORD kHandedDown = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

std::vector<unsigned char> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  // In and out: the room offered at first, the SID's real length after the call.
  DWORD size = SECURITY_MAX_SID_SIZE;
  std::vector<unsigned char> sid(size);
  if (!::CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

}  // namespace

std::vector<unsigned char> ThisUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  // The first query has no buffer and only fetches the length; where it tells none, 0 stays and
  // the SID comes back empty.
  DWORD length = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &length);
  std::vector<unsigned char> buffer(length);
  std::vector<unsigned char> sid;
  if (length != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), length, &length)) {
    // Points into buffer, so the bytes are copied out before buffer goes.
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const unsigned char*>(user);
    sid.assign(bytes, bytes + ::GetLengthSid(user));
  }
  ::CloseHandle(token);
  return sid;
}

PrivateAccess::PrivateAccess() : user_(ThisUserSid()) {
  const std::vector<unsigned char> system = WellKnownSid(WinLocalSystemSid);
  const std::vector<unsigned char> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
  if (user_.empty() || system.empty() || administrators.empty()) return;
  std::vector<const std::vector<unsigned char>*> accounts{&user_};
  // The user may be LocalSystem itself (a task run as SYSTEM): one entry each.
  if (!::EqualSid(user_.data(), const_cast<unsigned char*>(system.data()))) accounts.push_back(&system);
  accounts.push_back(&administrators);
  DWORD size = sizeof(ACL);
  // ACCESS_ALLOWED_ACE already counts the SID's first DWORD, which is taken off here: a 12-byte
  // SID needs 12 - 4 + 12 = 20 bytes.
  for (const auto* sid : accounts) size += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid->size());
  list_.resize(size);
  auto* list = reinterpret_cast<ACL*>(list_.data());
  if (!::InitializeAcl(list, size, ACL_REVISION)) return;
  for (const auto* sid : accounts) {
    if (!::AddAccessAllowedAceEx(list, ACL_REVISION, kHandedDown, kFullControl, const_cast<unsigned char*>(sid->data())))
      return;
  }
  if (!::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor_, TRUE, list, FALSE) ||
      !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return;
  attributes_ = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
  made_ = true;
}

}  // namespace platform
