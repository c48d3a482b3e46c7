/*
 * Carries out the host seam's calls on descriptors: a handle is unwrapped to its descriptor, the
 * matching system call or helper runs, and the result becomes an Outcome. Most calls follow the 0
 * or -1 with errno convention and go through Checked; those with other results are translated by
 * hand. Handles given out by HoldDirectory, HoldDirectoryAt and Open belong to the caller, who
 * ends them with Close. A directory handle must stay open while names are used in it.
 */
#include "platform/host/posix/posix_host.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <optional>

#include "platform/host/mount_table.h"
#include "platform/host/posix/complete_io.h"
#include "platform/host/posix/directory_walk.h"
#include "platform/host/posix/disk_room.h"
#include "platform/host/posix/entry_status.h"
#include "platform/host/posix/errno_map.h"
#include "platform/host/posix/owner_text.h"
#include "platform/host/posix/process.h"
#include "platform/host/posix/sharing_open.h"

namespace platform {
namespace {

int Fd(host::Handle handle) { return static_cast<int>(handle.value); }

// Reads errno as it stands, so it must come straight after the failed call, before a close or
// another call can change it.
host::Outcome LastError() { return FailedWithErrno(errno); }

// Any result but 0 counts as a failure with errno set; a call that returns a count or an error
// number must not go through here.
host::Outcome Checked(int result) { return result == 0 ? host::Succeeded() : LastError(); }

}  // namespace

host::Outcome PosixHost::HoldDirectory(const std::string& host_path, host::Handle& directory,
                                       std::string& refused_link) {
  DirectoryWalk walk = WalkToDirectory(calls_, host_path);
  // A directory on the way replaced on the file server: the walk starts again from the root, once.
  if (walk.fd < 0 && walk.error == ESTALE) walk = WalkToDirectory(calls_, host_path);
  refused_link = walk.refused_link;
  // Tested before the descriptor: the walk reports a refused link as EACCES, which would otherwise
  // be told as kNoAccess.
  if (!walk.refused_link.empty()) return host::FailedWith(host::Fault::kIsLink, walk.error);
  if (walk.fd < 0) return FailedWithErrno(walk.error);
  directory = {walk.fd};
  return host::Succeeded();
}

void PosixHost::Close(host::Handle handle) {
  if (handle.Valid()) calls_.Close(Fd(handle));
}

host::Outcome PosixHost::StatusAt(host::Handle directory, const std::string& name, host::EntryStatus& status) {
  return Checked(EntryStatusAt(calls_, Fd(directory), name, status));
}

host::Outcome PosixHost::ListNames(host::Handle directory, std::vector<std::string>& names) {
  return Checked(calls_.ListDirectoryAt(Fd(directory), names));
}

host::Outcome PosixHost::ListEntries(host::Handle directory, std::vector<host::ListedEntry>& entries) {
  std::vector<std::string> names;
  if (calls_.ListDirectoryAt(Fd(directory), names) != 0) return LastError();
  // Cleared only once the names are read, so a failed listing leaves the caller's entries as they
  // were; a failure further on can leave part of the new list.
  entries.clear();
  entries.reserve(names.size());
  for (std::string& name : names) {
    host::EntryStatus status;
    if (EntryStatusAt(calls_, Fd(directory), name, status) != 0) {
      if (errno == ENOENT) continue;  // gone since the listing
      return LastError();
    }
    // The name is moved only here, after its last use in the status call above.
    entries.push_back({std::move(name), status});
  }
  return host::Succeeded();
}

host::Outcome PosixHost::MakeDirectory(host::Handle directory, const std::string& name, unsigned permissions) {
  return Checked(calls_.MakeDirectoryAt(Fd(directory), name, static_cast<mode_t>(permissions)));
}

// Takes one name and refuses a link whoever made it, unlike HoldDirectory, which follows the
// trusted ones.
host::Outcome PosixHost::HoldDirectoryAt(host::Handle directory, const std::string& name, host::Handle& held) {
  // O_PATH and O_NOFOLLOW: the entry itself, which is then told by its own status.
  const int fd = calls_.OpenEntry(Fd(directory), name);
  if (fd < 0) return LastError();
  struct stat status {};
  // The outcome takes in errno here, before the Close below could change it. Each later test runs
  // only while nothing has failed, so a link stays kIsLink and is not told as kNotDirectory.
  host::Outcome outcome = Checked(calls_.FileStatus(fd, status));
  if (!outcome.Failed() && S_ISLNK(status.st_mode)) outcome = host::FailedWith(host::Fault::kIsLink, ELOOP);
  if (!outcome.Failed() && !S_ISDIR(status.st_mode)) outcome = host::FailedWith(host::Fault::kNotDirectory, ENOTDIR);
  if (outcome.Failed()) {
    calls_.Close(fd);
    return outcome;
  }
  held = {fd};
  return host::Succeeded();
}

// Compares with the effective user, the one the system checks access by. A status that cannot be
// read counts as not owned.
bool PosixHost::OwnedByUser(host::Handle handle) {
  struct stat status {};
  return calls_.FileStatus(Fd(handle), status) == 0 && status.st_uid == ::geteuid();
}

host::Outcome PosixHost::RemoveEmptyDirectory(host::Handle directory, const std::string& name) {
  return Checked(calls_.RemoveDirectoryAt(Fd(directory), name));
}

host::Outcome PosixHost::FlushDirectory(host::Handle directory) { return Checked(SyncDirectory(calls_, Fd(directory))); }

host::Outcome PosixHost::FileSystemOf(host::Handle directory, host::FileSystemFacts& facts) {
  struct stat status {};
  std::uint64_t magic = 0;
  if (calls_.FileStatus(Fd(directory), status) != 0 || calls_.FileSystemType(Fd(directory), magic) != 0) {
    return LastError();
  }
  // Reset only after both calls succeeded: a failure leaves the caller's facts alone, and a
  // success keeps no text from an earlier use.
  facts = {};
  // The mount table tells the type, source and options; without it (no
  // /proc in a chroot) the magic number still tells the kind.
  std::string table;
  if (calls_.ReadMountTable(table) == 0) {
    // The device number of the directory picks its mount; where none matches, type, source and
    // options stay empty.
    if (std::optional<host::MountEntry> mount = host::MountOfDevice(table, major(status.st_dev), minor(status.st_dev))) {
      facts.type = std::move(mount->type);
      facts.source = std::move(mount->source);
      facts.options = std::move(mount->options);
    }
  }
  facts.kind = host::FileSystemKindOf(facts.type, magic);
  return host::Succeeded();
}

host::Outcome PosixHost::PathStatus(const std::string& host_path, host::EntryStatus& status) {
  return Checked(PathEntryStatus(calls_, host_path, status));
}

host::Outcome PosixHost::ListNamesAtPath(const std::string& host_path, std::vector<std::string>& names) {
  return Checked(calls_.ListDirectory(host_path, names));
}

host::Outcome PosixHost::Open(host::Handle directory, const std::string& name, host::Access access,
                              host::Creation creation, host::LockKind sharing, host::Handle& file,
                              host::EntryStatus& status) {
  int fd = -1;
  const host::Outcome outcome =
      OpenWithSharingLock(calls_, Fd(directory), name, access, creation, sharing, fd, status);
  // The caller's handle is set only on success, so after a failure there is nothing new to close.
  if (!outcome.Failed()) file = {fd};
  return outcome;
}

host::Outcome PosixHost::FileStatus(host::Handle file, host::EntryStatus& status) {
  return Checked(OpenFileEntryStatus(calls_, Fd(file), status));
}

host::Outcome PosixHost::ReadAt(host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer,
                                std::size_t& got) {
  const ssize_t read = ReadCompletely(calls_, Fd(file), buffer.data(), buffer.size(), static_cast<off_t>(offset));
  // Must come before the cast: -1 as a size_t would be a huge count.
  if (read < 0) return LastError();
  got = static_cast<std::size_t>(read);
  return host::Succeeded();
}

host::Outcome PosixHost::WriteAt(host::Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  return Checked(WriteCompletely(calls_, Fd(file), bytes.data(), bytes.size(), static_cast<off_t>(offset)));
}

host::Outcome PosixHost::Flush(host::Handle file) { return Checked(SyncRetrying(calls_, Fd(file))); }

// Returns nothing, so a failure goes unreported here; Flush is the call that reports one.
void PosixHost::StartWriteback(host::Handle file, std::int64_t offset, std::int64_t length) {
  calls_.StartWriteback(Fd(file), static_cast<off_t>(offset), static_cast<off_t>(length));
}

host::Outcome PosixHost::Truncate(host::Handle file, std::int64_t length) {
  return Checked(calls_.Truncate(Fd(file), static_cast<off_t>(length)));
}

host::Outcome PosixHost::TakeOwnerAndPermissions(host::Handle file, host::Handle model) {
  struct stat replaced {};
  if (calls_.FileStatus(Fd(model), replaced) != 0) return LastError();
  const int taken = TakeOverOwnerAndMode(calls_, Fd(file), replaced);
  // A positive result is an answer of its own, without an errno. Checked would take it for a
  // failed system call and report whatever errno held.
  if (taken > 0) return host::FailedWith(host::Fault::kOwnerNotKept);
  return Checked(taken);
}

std::string PosixHost::OwnerText(host::Handle file) {
  struct stat status {};
  // An empty text tells that the status could not be read.
  if (calls_.FileStatus(Fd(file), status) != 0) return "";
  return OwnerAndModeText(status);
}

host::Outcome PosixHost::TakeDirectoryOwnerAndPermissions(host::Handle file, host::Handle directory) {
  struct stat holder {};
  if (calls_.FileStatus(Fd(directory), holder) != 0) return LastError();
  return Checked(TakeOverDirectoryOwner(calls_, Fd(file), holder));
}

host::Outcome PosixHost::DiskRoomOf(host::Handle file, host::DiskRoom& room) {
  // Qualified because this method's own name hides the free function of disk_room.h.
  return Checked(platform::DiskRoomOf(calls_, Fd(file), room));
}

host::Outcome PosixHost::Replace(host::Handle, host::Handle directory, const std::string& name,
                                 host::Handle new_directory, const std::string& new_name) {
  // rename(2) replaces the name in one step; the open file needs nothing.
  return Checked(calls_.RenameAt(Fd(directory), name, Fd(new_directory), new_name));
}

host::Outcome PosixHost::RenameNoReplace(host::Handle directory, const std::string& name, host::Handle new_directory,
                                         const std::string& new_name) {
  // A name already taken, where the call reports it as EEXIST, comes back as kExists.
  return Checked(calls_.RenameNoReplaceAt(Fd(directory), name, Fd(new_directory), new_name));
}

host::Outcome PosixHost::Delete(host::Handle directory, const std::string& name) {
  return Checked(calls_.UnlinkAt(Fd(directory), name));
}

bool PosixHost::IsHeld(host::Handle directory, const std::string& name) {
  return IsHeldByAnotherProgram(calls_, Fd(directory), name);
}

// POSIX has the single root "/", so there are no drives to list.
std::vector<host::DriveRoot> PosixHost::DriveRoots() { return {}; }

host::Outcome PosixHost::CurrentDirectory(std::string& host_path) {
  // This helper returns the error number itself, not -1 with errno, so Checked would not fit.
  const int error = CurrentDirectoryOfProcess(host_path);
  return error == 0 ? host::Succeeded() : FailedWithErrno(error);
}

// Without the qualification this would call itself without end.
long PosixHost::ProcessNumber() { return platform::ProcessNumber(); }

namespace host {

Host& RealHost() {
  // Built at the first call and shared by all callers; C++ makes that first construction happen
  // once even with several threads.
  static PosixHost real(RealSystemCalls());
  return real;
}

}  // namespace host

}  // namespace platform
