/*
 * Walks from a path's root to a directory one name at a time, keeping a handle open on every
 * directory passed so that none can be renamed or deleted meanwhile. Each name is opened without
 * following links, then judged by its handle: a directory extends the walk, a trusted link
 * restarts it from the root of the link's target, and anything else ends it. On success the
 * handles pass to the caller, who releases them with CloseHeldPath.
 */
#include "platform/host/windows/directory_walk.h"

#include "platform/host/windows/entry_status.h"
#include "platform/host/windows/error_map.h"
#include "platform/host/windows/handle_status.h"
#include "platform/host/windows/host_path.h"
#include "platform/host/windows/link_trust.h"

namespace platform {
namespace {

// As many links as one walk follows, as the system itself does.
constexpr int kMostLinks = 31;

// FILE_LIST_DIRECTORY counts against others' share modes (attribute access
// alone would not), so a rename or delete of the directory fails while it is
// held.
constexpr DWORD kWalkAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
// FILE_SHARE_DELETE is left out on purpose: without it, others cannot open the directory for
// renaming or deletion while the handle lives.
constexpr DWORD kWalkSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Where a trusted link leads, as a host path.
host::Outcome TargetOf(const std::wstring& link, std::string& target) {
  // Without FILE_FLAG_OPEN_REPARSE_POINT the system follows the link, so the handle is on what it
  // leads to.
  HANDLE followed = ::CreateFileW(link.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (followed == INVALID_HANDLE_VALUE) return LastErrorOutcome();
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = ::GetFinalPathNameByHandleW(followed, final_path.data(), static_cast<DWORD>(final_path.size()),
                                         VOLUME_NAME_DOS);
    // A buffer that is too small makes the call return the size it needs, terminator included;
    // success returns the length without it, which is below the buffer's size. Failure returns 0
    // and also ends the loop.
    if (length < final_path.size()) break;
    final_path.resize(length + 1);
  }
  // Taken before CloseHandle, which could change the last error.
  const host::Outcome outcome = length == 0 ? LastErrorOutcome() : host::Succeeded();
  ::CloseHandle(followed);
  if (outcome.Failed()) return outcome;
  final_path.resize(length);
  target = HostPathOf(final_path);
  return host::Succeeded();
}

}  // namespace

HANDLE OpenHeldDirectory(const std::wstring& path) {
  // Directories can be opened only with FILE_FLAG_BACKUP_SEMANTICS; the reparse flag opens a link
  // itself, so the walk can examine it first.
  return ::CreateFileW(path.c_str(), kWalkAccess, kWalkSharing, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

void CloseHeldPath(HeldPath& held) {
  for (HANDLE handle : held.handles) ::CloseHandle(handle);
  held.handles.clear();
}

host::Outcome WalkToDirectory(const std::string& host_path, HeldPath& held, std::string& refused_link) {
  std::optional<SplitPath> split = SplitHostPath(host_path);
  // links counts those already followed: 31 may be, and meeting a 32nd while links is 31 fails.
  for (int links = 0;; ++links) {
    if (!split) return host::FailedWith(host::Fault::kMissing, ERROR_INVALID_NAME);
    // Local to this attempt, so held is left untouched unless the whole walk succeeds.
    HeldPath walk;
    std::optional<std::wstring> root = Win32PathOf(split->root);
    if (!root) return host::FailedWith(host::Fault::kMissing, ERROR_INVALID_NAME);
    walk.path = *root;
    HANDLE handle = OpenHeldDirectory(walk.path);
    if (handle == INVALID_HANDLE_VALUE) return LastErrorOutcome();
    walk.handles.push_back(handle);
    std::string target;
    std::size_t reached = 0;  // names[0, reached) lead to walk's last handle
    for (; reached < split->names.size(); ++reached) {
      std::optional<std::wstring> next_path = Win32PathIn(walk.path, split->names[reached]);
      if (!next_path) {
        CloseHeldPath(walk);
        return host::FailedWith(host::Fault::kMissing, ERROR_INVALID_NAME);
      }
      HANDLE next = OpenHeldDirectory(*next_path);
      if (next == INVALID_HANDLE_VALUE) {
        const host::Outcome failed = LastErrorOutcome();
        CloseHeldPath(walk);
        return failed;
      }
      DWORD attributes = 0, tag = 0;
      host::Outcome outcome = AttributesOfHandle(next, attributes, tag);
      if (!outcome.Failed() && !IsLinkReparse(attributes, tag)) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          walk.handles.push_back(next);
          walk.path = *next_path;
          continue;
        }
        outcome = host::FailedWith(host::Fault::kNotDirectory, ERROR_DIRECTORY);
      }
      if (!outcome.Failed()) {
        BY_HANDLE_FILE_INFORMATION info{};
        // If the count cannot be read, 0 is what the trust check gets.
        const DWORD names = ::GetFileInformationByHandle(next, &info) ? info.nNumberOfLinks : 0;
        if (!IsTrustedLink(OwnerOfHandle(next), names)) {
          // reached is the index of the link's own name, so one more includes it in the path
          // reported.
          refused_link = JoinHostPath(*split, reached + 1);
          outcome = host::FailedWith(host::Fault::kIsLink, ERROR_ACCESS_DENIED);
        } else if (links == kMostLinks) {
          outcome = host::FailedWith(host::Fault::kOther, ERROR_CANT_RESOLVE_FILENAME);
        } else {
          outcome = TargetOf(*next_path, target);
        }
      }
      ::CloseHandle(next);
      // Nothing from this attempt is kept: the target may lie on another path entirely, and the
      // new walk opens its own handles.
      CloseHeldPath(walk);
      if (outcome.Failed()) return outcome;
      break;  // a trusted link: the walk starts again, from the root, along where it leads
    }
    // A break at a link leaves reached below the number of names, so equality means that every
    // name was opened as a directory.
    if (reached == split->names.size()) {
      held = std::move(walk);
      return host::Succeeded();
    }
    std::string rest = target;
    // The names after the link are appended to its target: for a/b/c with b a link to T, reached
    // is 1 and the next walk follows T/c.
    for (std::size_t i = reached + 1; i < split->names.size(); ++i) rest += "/" + split->names[i];
    split = SplitHostPath(rest);
  }
}

}  // namespace platform
