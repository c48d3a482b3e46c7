#include "platform/host/windows/handle_status.h"

#include "platform/host/windows/entry_status.h"
#include "platform/host/windows/error_map.h"

namespace platform {

host::Outcome AttributesOfHandle(HANDLE handle, DWORD& attributes, DWORD& reparse_tag) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
    attributes = tag.FileAttributes;
    reparse_tag = tag.ReparseTag;
    return host::Succeeded();
  }
  // A file system that cannot tell the tag still tells the attributes; a
  // reparse point is then taken for a link.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastErrorOutcome();
  attributes = info.dwFileAttributes;
  reparse_tag = 0;
  return host::Succeeded();
}

host::Outcome StatusOfHandle(HANDLE handle, host::EntryStatus& status) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastErrorOutcome();
  DWORD attributes = info.dwFileAttributes;
  DWORD reparse_tag = 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    const host::Outcome tagged = AttributesOfHandle(handle, attributes, reparse_tag);
    if (tagged.Failed()) return tagged;
  }
  FILE_BASIC_INFO basic{};
  const LONGLONG change_time =
      ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ? basic.ChangeTime.QuadPart : 0;
  const bool disk_file = ::GetFileType(handle) == FILE_TYPE_DISK;
  status = StatusOfHandleInfo(info, reparse_tag, change_time, disk_file);
  // A file whose delete waits for its last open to close (on a volume
  // without POSIX deletes, on an SMB share) keeps no name after that.
  FILE_STANDARD_INFO standard{};
  if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending) {
    status.links = 0;
  }
  return host::Succeeded();
}

}  // namespace platform
