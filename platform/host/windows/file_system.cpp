/*
 * Gathers the facts on the file system that holds an open directory: its name, its share and, for
 * a remote one, the protocol. The handle is asked first, and the path decides only where the
 * handle tells no protocol. A query that fails leaves its fact at the default, so the outcome is
 * success in every case.
 */
#include "platform/host/windows/file_system.h"

#include <winnetwk.h>

#include <vector>

#include "platform/host/windows/wide_text.h"

namespace platform {
namespace {

// "\\?\UNC\server\share\dir" as "//server/share"; "" for a drive's path.
std::string ShareOf(const std::wstring& path) {
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  if (path.compare(0, kUnc.size(), kUnc) != 0) return "";
  std::wstring rest = path.substr(kUnc.size());
  const std::size_t server_end = rest.find(L'\\');
  // With no separator after the share, the npos end keeps the whole rest: "srv\games" stays as it
  // is, while "srv\games\dir" is cut at 9.
  const std::size_t share_end = server_end == std::wstring::npos ? std::wstring::npos : rest.find(L'\\', server_end + 1);
  rest = rest.substr(0, share_end);
  for (wchar_t& c : rest) {
    if (c == L'\\') c = L'/';
  }
  return "//" + Utf8FromWide(rest).value_or("");
}

bool IsRemoteDrive(const std::wstring& path) {
  // Room for the whole path, a closing backslash and the terminating null, since the volume's root
  // can be as long as the path itself.
  std::vector<wchar_t> root(path.size() + 2);
  if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) return false;
  return ::GetDriveTypeW(root.data()) == DRIVE_REMOTE;
}

}  // namespace

host::Outcome FileSystemOfDirectory(HANDLE directory, const std::wstring& path, host::FileSystemFacts& facts) {
  facts = {};
  wchar_t name[MAX_PATH + 1] = {};
  if (::GetVolumeInformationByHandleW(directory, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1)) {
    facts.type = Utf8FromWide(name).value_or("");
  }
  facts.source = ShareOf(path);
  FILE_REMOTE_PROTOCOL_INFO remote {};
  if (::GetFileInformationByHandleEx(directory, FileRemoteProtocolInfo, &remote, sizeof remote)) {
    switch (remote.Protocol) {
      case WNNC_NET_SMB: facts.kind = host::FileSystemKind::kSmb; break;
      case WNNC_NET_MS_NFS: facts.kind = host::FileSystemKind::kNfs; break;
      default: facts.kind = host::FileSystemKind::kOtherRemote; break;
    }
    // Major 3 and minor 1 give "vers=3.1".
    facts.options = "vers=" + std::to_string(remote.ProtocolMajorVersion) + "." +
                    std::to_string(remote.ProtocolMinorVersion);
    return host::Succeeded();
  }
  // A local volume has no remote protocol; a network drive whose redirector
  // tells none is still a network drive.
  if (!facts.source.empty() || IsRemoteDrive(path)) facts.kind = host::FileSystemKind::kOtherRemote;
  return host::Succeeded();
}

}  // namespace platform
