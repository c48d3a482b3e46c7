#pragma once
// The operating system as the file services reach it, in their own terms: a
// directory held once it has been reached safely, the files in it opened by
// one name with DOS's sharing, read and written at an offset, flushed, cut,
// renamed and deleted; every failure told as a Fault. Each operating system
// implements it in a folder of its own beside posix/; nothing above it sees a
// descriptor, an errno or a system header.
//
// The game directory is writable by the game's account, so every name found
// there may be hostile: a directory is reached from the root one name at a
// time (a link on the way followed only where it is trusted), and a file is
// then reached by one name in that held directory, never through a link.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/host/disk_room.h"
#include "platform/host/entry_status.h"
#include "platform/host/file_access.h"
#include "platform/host/file_system.h"

namespace platform::host {

// What went wrong, in the terms the file services decide on; each has its DOS
// error and message (platform/files/host_faults.h).
enum class Fault {
  kNone,
  kMissing,         // no such name: the file, or a directory on the way, as the call tells
  kNotDirectory,    // a name on the way is no directory
  kIsLink,          // the name is a link, which no open follows
  kNoAccess,        // the permissions refuse it
  kWriteProtected,  // the disk or file system is read-only
  kHeld,            // another open file holds it (a lock, a share mode)
  kExists,          // the name is taken
  kDiskFull,        // no room, or the user's quota is used up
  kTooManyFiles,    // no more open files for this process or the system
  kDeviceError,     // the device failed the transfer
  kNotReady,        // no medium in the drive
  kUnavailable,     // no such device
  kMediaError,      // a checksum or the file system's own structure failed
  kUnknownMedia,
  kCrossDevice,     // a rename to another disk or file system
  kNoLocks,         // the file system takes no locks (or has run out of them)
  kOwnerNotKept,    // the owner or permissions given were answered as set, yet read back otherwise
  kStale,           // the file or directory is gone on the file server (a stale handle)
  kOther,
};

// A call's result: kNone, or the fault and the system's own number for it.
struct Outcome {
  Fault fault = Fault::kNone;
  int system_code = 0;  // errno, or the Windows error: for a report, never for a decision
  bool Failed() const { return fault != Fault::kNone; }
};

inline Outcome Succeeded() { return {}; }
inline Outcome FailedWith(Fault fault, int system_code = 0) { return {fault, system_code}; }

// A held directory or an open file; what stands behind it is the host's own.
struct Handle {
  std::int64_t value = -1;
  bool Valid() const { return value >= 0; }
  bool operator==(const Handle&) const = default;
};

// A drive letter the system has and the host directory of its root.
struct DriveRoot {
  char letter = 'C';           // upper case
  std::string host_directory;  // "C:/"
};

struct ListedEntry {
  std::string name;  // as it is on disk
  EntryStatus status;
};

class Host {
 public:
  virtual ~Host() = default;

  // --- Directories

  // The directory at a host path, reached from the root one name at a time,
  // each name opened in the directory before it. A link on the way is
  // followed only where root or the user running ConfigTool made it and it
  // has no other name; any other stops the walk with kIsLink and
  // `refused_link` set to that link's host path.
  virtual Outcome HoldDirectory(const std::string& host_path, Handle& directory, std::string& refused_link) = 0;
  // Closes a held directory or an open file; an invalid handle is no error.
  virtual void Close(Handle handle) = 0;
  // The entry `name` in the held directory itself: a link is a link.
  virtual Outcome StatusAt(Handle directory, const std::string& name, EntryStatus& status) = 0;
  // The held directory's names, "." and ".." left out, in no order.
  virtual Outcome ListNames(Handle directory, std::vector<std::string>& names) = 0;
  // The same names, each with its entry's own status.
  virtual Outcome ListEntries(Handle directory, std::vector<ListedEntry>& entries) = 0;
  // A new directory with the permissions (less the umask where the system
  // has one); kExists where the name is taken. A system without permission
  // bits keeps the one thing they can say: none for group and others makes
  // a folder its owner's alone (on Windows a protected access list for the
  // user, LocalSystem and the Administrators), any other takes what its
  // parent hands down.
  virtual Outcome MakeDirectory(Handle directory, const std::string& name, unsigned permissions) = 0;
  // The directory `name` in the held directory, held by itself: never
  // through a link (kIsLink), kNotDirectory for any other entry. Whatever is
  // renamed meanwhile, what is made or listed through `held` is in the
  // directory that was reached (on Windows it and the directories on its way
  // stay open without sharing deletion, so none of them can be renamed; such
  // a directory's name cannot change while it is held).
  virtual Outcome HoldDirectoryAt(Handle directory, const std::string& name, Handle& held) = 0;
  // Whether the held directory or open file belongs to the user running
  // ConfigTool (POSIX: the effective user; Windows: the process's user, or
  // the owner its token gives the objects it makes). False where the system
  // does not tell.
  virtual bool OwnedByUser(Handle handle) = 0;
  // The empty directory `name` in the held directory removed; a link under
  // the name is never followed (kNotDirectory, or removed as the link itself
  // on Windows). A directory held by this process cannot be removed on
  // Windows: close it first.
  virtual Outcome RemoveEmptyDirectory(Handle directory, const std::string& name) = 0;
  // The directory's entries flushed to disk, so that the renames and deletes
  // in it last. Where the flush needs an open of its own that may write
  // (Windows), another open that refuses writers for an instant is waited
  // out, for up to a second; kHeld after that.
  virtual Outcome FlushDirectory(Handle directory) = 0;
  // The file system that holds the held directory: what it is, where it
  // comes from and how it was mounted, as far as the system tells.
  virtual Outcome FileSystemOf(Handle directory, FileSystemFacts& facts) = 0;

  // A host path looked up as it stands, links followed: for the lookups of
  // names (which entry a DOS name means) that nothing is opened or changed by.
  virtual Outcome PathStatus(const std::string& host_path, EntryStatus& status) = 0;
  virtual Outcome ListNamesAtPath(const std::string& host_path, std::vector<std::string>& names) = 0;

  // --- Files

  // `name` in the held directory, opened as `access` asks and held with the
  // sharing the game's nodes keep to (see the README): kShared lets others
  // read and share, kExclusive lets nobody else in. Access::kRead can only
  // be shared and kWrite only exclusive. Never through a link (kIsLink);
  // never waiting for a FIFO or device, which opens to be refused on its
  // status. Another program holding it is kHeld. The name is checked to
  // still name the file that was taken (not renamed over or deleted
  // meanwhile). A created file gets the permissions of any program's new
  // file; one made by Creation::kNew whose lock fails is deleted again.
  // `status` is the opened file's own.
  virtual Outcome Open(Handle directory, const std::string& name, Access access, Creation creation, LockKind sharing,
                       Handle& file, EntryStatus& status) = 0;
  // The open file's own status, or a held directory's.
  virtual Outcome FileStatus(Handle file, EntryStatus& status) = 0;
  // `buffer.size()` bytes from `offset`, fewer only at the end of the file;
  // `got` says how many. Interrupted and short transfers are completed here.
  virtual Outcome ReadAt(Handle file, std::int64_t offset, std::span<std::uint8_t> buffer, std::size_t& got) = 0;
  // All of `bytes` at `offset`, the file extended as needed.
  virtual Outcome WriteAt(Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // The file's data on the disk.
  virtual Outcome Flush(Handle file) = 0;
  // The range starts on its way to the disk, nothing waits for it; a system
  // without the means does nothing.
  virtual void StartWriteback(Handle file, std::int64_t offset, std::int64_t length) = 0;
  virtual Outcome Truncate(Handle file, std::int64_t length) = 0;
  // `file` takes the owner and permissions of `model`, the file it is to
  // replace, so that the game's nodes can go on using it: the owner where the
  // system allows, the permissions always (a failure there is a failure).
  // What the system answered as done is read back: kOwnerNotKept where the
  // file came out otherwise (a share that keeps no owners, or maps root to
  // nobody).
  virtual Outcome TakeOwnerAndPermissions(Handle file, Handle model) = 0;
  // The open file's owner and permissions as a sysop reads them
  // ("bbs:bbs 0660"); empty on a system whose files have no owners.
  virtual std::string OwnerText(Handle file) = 0;
  // `file`, new in `directory`, takes the directory's owner and group where
  // the system allows (as root: always), and permissions that give that
  // owner and group reading and writing and others what the directory's own
  // bits give them (reading, writing), whatever the process's umask: so the
  // accounts that could use the game's files can use the new one too. A
  // system whose new files inherit their folder's access rules (Windows)
  // does nothing. A failure to set the permissions is a failure.
  virtual Outcome TakeDirectoryOwnerAndPermissions(Handle file, Handle directory) = 0;
  // The room on the disk that holds the open file.
  virtual Outcome DiskRoomOf(Handle file, DiskRoom& room) = 0;

  // --- Names

  // The open `file`, named `name` in `directory`, takes `new_name` in
  // `new_directory` in one atomic step, replacing the file that had it:
  // nobody ever finds the name missing. `file` is an invalid handle where
  // the file is not open (a change of the name's case only).
  virtual Outcome Replace(Handle file, Handle directory, const std::string& name, Handle new_directory,
                          const std::string& new_name) = 0;
  // A rename that fails with kExists where `new_name` is taken.
  virtual Outcome RenameNoReplace(Handle directory, const std::string& name, Handle new_directory,
                                  const std::string& new_name) = 0;
  // Deletes the file `name` (never what a link leads to).
  virtual Outcome Delete(Handle directory, const std::string& name) = 0;
  // Whether another open file holds the regular file `name` at this moment.
  // Never waits; false where it cannot be opened at all (what cannot be
  // opened cannot be tested).
  virtual bool IsHeld(Handle directory, const std::string& name) = 0;

  // --- The process

  // The drive letters the system has, in order, and which of them holds the
  // current directory; a system without drive letters has none, and the
  // DOS names then know drive C as the root of its file system.
  virtual std::vector<DriveRoot> DriveRoots() = 0;

  // The process's current directory (kMissing where it has been deleted).
  virtual Outcome CurrentDirectory(std::string& host_path) = 0;
  // The process's number, which no other running process has.
  virtual long ProcessNumber() = 0;
};

// The running system's host (what FileServices() uses).
Host& RealHost();

}  // namespace platform::host
