/*
 * Carries out the host's directory operations through Win32, behind numbered handles. Register
 * puts an open into the opened_ table under a new number, Find and its kin look it up, and Close
 * takes it out; mutex_ guards the table but is not held during the system calls that follow. A
 * held directory keeps its own handle, its Windows path and the handles of the directories on the
 * way to it. Operations on a name in it join the name to that path, and rely on those handles to
 * keep the path meaning the same directory.
 */
#include "platform/host/windows/windows_host.h"

#include <cstdint>
#include <optional>

#include "platform/host/windows/directory_listing.h"
#include "platform/host/windows/directory_walk.h"
#include "platform/host/windows/error_map.h"
#include "platform/host/windows/file_system.h"
#include "platform/host/windows/handle_status.h"
#include "platform/host/windows/host_path.h"
#include "platform/host/windows/link_trust.h"
#include "platform/host/windows/name_status.h"
#include "platform/host/windows/private_access.h"

namespace platform {
namespace {

// How long the directory flush waits for an open that refuses writers to
// go: an instant's holder, never a program that keeps the directory open.
constexpr int kFlushOpenAttempts = 200;
// With 200 attempts there are at most 199 pauses, about one second in all.
constexpr DWORD kFlushOpenPause = 5;  // milliseconds

// The answer for a number that is not in the table, and for one that is no directory where a
// directory is needed.
host::Outcome NotHeld() { return host::FailedWith(host::Fault::kOther, ERROR_INVALID_HANDLE); }
host::Outcome NoSuchName() { return host::FailedWith(host::Fault::kMissing, ERROR_INVALID_NAME); }

// Takes over every handle passed in: none of them may be used or closed again afterwards.
void CloseOpened(HANDLE handle, const std::vector<HANDLE>& on_the_way) {
  ::CloseHandle(handle);
  for (HANDLE parent : on_the_way) ::CloseHandle(parent);
}

}  // namespace

WindowsHost::~WindowsHost() {
  // Whatever was never closed is closed here, without the lock: no other thread may still be using
  // the host.
  for (auto& [value, opened] : opened_) CloseOpened(opened.handle, opened.on_the_way);
}

host::Handle WindowsHost::Register(Opened opened) {
  std::lock_guard lock(mutex_);
  // Numbers count up and are not handed out again after Close, so a stale host handle finds
  // nothing rather than someone else's open.
  const std::int64_t value = next_value_++;
  opened_[value] = std::move(opened);
  return host::Handle{value};
}

// Gives a copy of the entry, but the HANDLEs in it are the table's own, not duplicates. The caller
// must not close them, and they hold good only until Close is called for the same number.
std::optional<WindowsHost::Opened> WindowsHost::Find(host::Handle handle) const {
  std::lock_guard lock(mutex_);
  const auto found = opened_.find(handle.value);
  if (found == opened_.end()) return std::nullopt;
  return found->second;
}

// Null for a directory as well as for an unknown number, so that file operations cannot reach a
// directory's handle; HandleOf gives either kind.
HANDLE WindowsHost::FileOf(host::Handle handle) const {
  std::lock_guard lock(mutex_);
  const auto found = opened_.find(handle.value);
  if (found == opened_.end() || found->second.directory) return nullptr;
  return found->second.handle;
}

HANDLE WindowsHost::HandleOf(host::Handle handle) const {
  std::lock_guard lock(mutex_);
  const auto found = opened_.find(handle.value);
  return found == opened_.end() ? nullptr : found->second.handle;
}

// Sets path only on success. NotHeld tells of a bad handle, NoSuchName of a name that has no
// Windows path.
host::Outcome WindowsHost::PathIn(host::Handle directory, const std::string& name, std::wstring& path) const {
  const std::optional<Opened> opened = Find(directory);
  if (!opened || !opened->directory) return NotHeld();
  std::optional<std::wstring> joined = Win32PathIn(opened->path, name);
  if (!joined) return NoSuchName();
  path = std::move(*joined);
  return host::Succeeded();
}

host::Outcome WindowsHost::HoldDirectory(const std::string& host_path, host::Handle& directory,
                                         std::string& refused_link) {
  HeldPath held;
  const host::Outcome outcome = WalkToDirectory(host_path, held, refused_link);
  if (outcome.Failed()) return outcome;
  Opened opened;
  // The walk's last handle is the directory itself. It is taken off the list before the rest
  // become on_the_way, or CloseOpened would close it twice.
  opened.handle = held.handles.back();
  held.handles.pop_back();
  opened.directory = true;
  opened.path = std::move(held.path);
  opened.on_the_way = std::move(held.handles);
  directory = Register(std::move(opened));
  return host::Succeeded();
}

void WindowsHost::Close(host::Handle handle) {
  Opened closing;
  {
    std::lock_guard lock(mutex_);
    const auto found = opened_.find(handle.value);
    if (found == opened_.end()) return;
    // Taken out under the lock and closed after it, so of two calls for one number only the first
    // closes anything, and a slow close holds up nobody else.
    closing = std::move(found->second);
    opened_.erase(found);
  }
  CloseOpened(closing.handle, closing.on_the_way);
}

host::Outcome WindowsHost::StatusAt(host::Handle directory, const std::string& name, host::EntryStatus& status) {
  std::wstring path;
  const host::Outcome named = PathIn(directory, name, path);
  if (named.Failed()) return named;
  // A link is reported as the link it is; PathStatus, which takes a whole path, follows it
  // instead.
  return StatusOfName(path, Links::kAsThemselves, status);
}

host::Outcome WindowsHost::ListNames(host::Handle directory, std::vector<std::string>& names) {
  std::vector<host::ListedEntry> entries;
  const host::Outcome outcome = ListEntries(directory, entries);
  // Replaces what the caller had even on failure, when names holds just the entries that were
  // gathered.
  names.clear();
  for (host::ListedEntry& entry : entries) names.push_back(std::move(entry.name));
  return outcome;
}

host::Outcome WindowsHost::ListEntries(host::Handle directory, std::vector<host::ListedEntry>& entries) {
  const std::optional<Opened> opened = Find(directory);
  if (!opened || !opened->directory) return NotHeld();
  return ListDirectory(opened->path, entries);
}

host::Outcome WindowsHost::FileSystemOf(host::Handle directory, host::FileSystemFacts& facts) {
  const std::optional<Opened> opened = Find(directory);
  if (!opened || !opened->directory) return NotHeld();
  return FileSystemOfDirectory(opened->handle, opened->path, facts);
}

host::Outcome WindowsHost::MakeDirectory(host::Handle directory, const std::string& name, unsigned permissions) {
  std::wstring path;
  const host::Outcome named = PathIn(directory, name, path);
  if (named.Failed()) return named;
  // A folder for its owner alone (no permission for group or others) gets
  // a protected access list of its own; any other takes what its parent
  // hands down.
  std::optional<PrivateAccess> access;
  // The mask covers the group's and others' bits: 0700 leaves 0 and gets the private list, 0755
  // leaves 055 and does not.
  if ((permissions & 077) == 0) {
    access.emplace();
    if (access->Attributes() == nullptr) return host::FailedWith(host::Fault::kNoAccess, ERROR_INVALID_SID);
  }
  // The attributes point into access, which is why it is declared outside the branch and lives
  // through this call.
  if (!::CreateDirectoryW(path.c_str(), access ? access->Attributes() : nullptr)) return LastErrorOutcome();
  return host::Succeeded();
}

// Opens first and checks afterwards through the handle, so that what was checked is what stays
// held. Until Register takes the entry, this method owns its handles and closes them on every
// failure; held is set only on success.
host::Outcome WindowsHost::HoldDirectoryAt(host::Handle directory, const std::string& name, host::Handle& held) {
  const std::optional<Opened> parent = Find(directory);
  if (!parent || !parent->directory) return NotHeld();
  std::optional<std::wstring> path = Win32PathIn(parent->path, name);
  if (!path) return NoSuchName();
  Opened opened;
  opened.handle = OpenHeldDirectory(*path);
  if (opened.handle == INVALID_HANDLE_VALUE) return LastErrorOutcome();
  opened.directory = true;
  opened.path = std::move(*path);
  DWORD attributes = 0, tag = 0;
  host::Outcome outcome = AttributesOfHandle(opened.handle, attributes, tag);
  // Asked before the directory test: a junction carries both attributes and would otherwise pass
  // as a plain directory.
  if (!outcome.Failed() && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    outcome = host::FailedWith(host::Fault::kIsLink, ERROR_CANT_ACCESS_FILE);
  } else if (!outcome.Failed() && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    outcome = host::FailedWith(host::Fault::kNotDirectory, ERROR_DIRECTORY);
  }
  // The parent's directories are held with it, so that no name on the way
  // to it can change while it is held.
  std::vector<HANDLE> on_the_way = parent->on_the_way;
  // The parent joins its own way, so the new entry holds every directory above it that the parent
  // did, and the parent too.
  on_the_way.push_back(parent->handle);
  for (HANDLE handle : on_the_way) {
    if (outcome.Failed()) break;
    HANDLE copy = nullptr;
    // Duplicates, because each entry closes its own handles: the parent may be closed first, and
    // this directory's way stays held.
    if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      outcome = LastErrorOutcome();
      break;
    }
    opened.on_the_way.push_back(copy);
  }
  // Also reached with the way half copied; on_the_way then lists only the duplicates that were
  // made.
  if (outcome.Failed()) {
    CloseOpened(opened.handle, opened.on_the_way);
    return outcome;
  }
  held = Register(std::move(opened));
  return host::Succeeded();
}

bool WindowsHost::OwnedByUser(host::Handle handle) {
  const std::optional<Opened> opened = Find(handle);
  // Takes files and directories alike; an unknown number counts as not owned.
  return opened && OwnedByThisProcess(opened->handle);
}

host::Outcome WindowsHost::RemoveEmptyDirectory(host::Handle directory, const std::string& name) {
  std::wstring path;
  const host::Outcome named = PathIn(directory, name, path);
  if (named.Failed()) return named;
  // A junction or directory link is removed as itself, never what it leads to.
  if (!::RemoveDirectoryW(path.c_str())) return LastErrorOutcome();
  return host::Succeeded();
}

host::Outcome WindowsHost::FlushDirectory(host::Handle directory) {
  const std::optional<Opened> opened = Find(directory);
  if (!opened || !opened->directory) return NotHeld();
  // Flushing wants a handle that may write; the held one only lists. An
  // open that refuses writers may hold the directory for an instant (under
  // wine, a process starting with its current directory there, as a game
  // node does): the open is made again for a moment before it counts.
  HANDLE writable = INVALID_HANDLE_VALUE;
  for (int attempt = 1;; ++attempt) {
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. The second flag opens a
    // link as itself, and sharing everything keeps this open from shutting others out.
    writable = ::CreateFileW(opened->path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (writable != INVALID_HANDLE_VALUE) break;
    // Only a sharing violation is worth another try; any other error ends the loop at once, and
    // the 200th violation is reported as it is.
    if (::GetLastError() != ERROR_SHARING_VIOLATION || attempt == kFlushOpenAttempts) return LastErrorOutcome();
    ::Sleep(kFlushOpenPause);
  }
  host::Outcome outcome = host::Succeeded();
  if (!::FlushFileBuffers(writable)) {
    // Read at once, before another system call can replace it.
    const DWORD error = ::GetLastError();
    // A file system that keeps no directory buffers of its own (FAT, a
    // share) has nothing to flush.
    if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED) {
      outcome = host::FailedWith(FaultForWindowsError(error), static_cast<int>(error));
    }
  }
  ::CloseHandle(writable);
  return outcome;
}

host::Outcome WindowsHost::PathStatus(const std::string& host_path, host::EntryStatus& status) {
  std::optional<std::wstring> path = Win32PathOf(host_path);
  if (!path) return NoSuchName();
  // Works from the path alone, with no directory held, and reports what a link leads to.
  return StatusOfName(*path, Links::kFollowed, status);
}

host::Outcome WindowsHost::ListNamesAtPath(const std::string& host_path, std::vector<std::string>& names) {
  std::optional<std::wstring> path = Win32PathOf(host_path);
  if (!path) return NoSuchName();
  std::vector<host::ListedEntry> entries;
  const host::Outcome outcome = ListDirectory(*path, entries);
  names.clear();
  for (host::ListedEntry& entry : entries) names.push_back(std::move(entry.name));
  return outcome;
}

std::vector<host::DriveRoot> WindowsHost::DriveRoots() {
  std::vector<host::DriveRoot> roots;
  const DWORD drives = ::GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit 0 stands for A, so a mask of binary 1100 gives C and D.
    if ((drives & (1u << i)) == 0) continue;
    const char letter = static_cast<char>('A' + i);
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    const UINT type = ::GetDriveTypeW(root);
    // A letter may be in the mask and still have no root to open; such a drive is left out.
    if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) continue;
    roots.push_back({letter, std::string{letter, ':', '/'}});
  }
  return roots;
}

host::Outcome WindowsHost::CurrentDirectory(std::string& host_path) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = ::GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0) return LastErrorOutcome();
    // The call returns the length without its terminator where the path fits, else the room needed
    // with it. A path of 300 characters first gives 301, then 300 in a buffer of 301, which ends
    // the loop. It loops because the directory may change to a longer one between calls.
    if (length < path.size()) break;
    path.resize(length);
  }
  // Cuts off the terminator and the unused room, which would otherwise become part of the host
  // path.
  path.resize(length);
  host_path = HostPathOf(path);
  return host::Succeeded();
}

long WindowsHost::ProcessNumber() { return static_cast<long>(::GetCurrentProcessId()); }

}  // namespace platform
