#pragma once
// DOS file services on the host's files: numbered files in the modes input, output and
// record, sharing locks, records, text lines, pattern delete, rename and
// change directory. Every failure throws FatalError with the message the
// program shows and records the DOS extended error (platform/files/dos_errors.h)
// as the services' last DOS error.
//
// Names are DOS names resolved without regard to case (platform/files/dos_path.h):
// two files that differ only in case are refused, new files get the spelling
// the code uses, "\" and "/" both separate, a drive letter resolves through
// the drive table.
//
// The game directory is writable by the game's account, so every name found
// there may be hostile. Each call reaches its directory from "/" one name at
// a time (host::Host::HoldDirectory: a symbolic link on the way is followed only
// where root or this user made it, else "Link not trusted: <name>") and
// then works on names in that held directory, never through a link:
// "File is a link: <name>" for a data file that is one, "Not a regular file:
// <name>" for a FIFO, socket or device (refused before any open that could
// wait), "File has other hard links: <name>" for a record file, which is
// written in place. Names are shown relative to the game directory.
//
// Sharing follows the convention every game node follows too (see
// the README), which the host keeps (host::Host::Open); a conflict is
// "Permission denied".
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_errors.h"
#include "platform/files/dos_path.h"
#include "platform/files/held_directory.h"
#include "platform/host/entry_status.h"
#include "platform/host/file_access.h"
#include "platform/host/host.h"

namespace platform {

enum class FileMode { kInput, kOutput, kRecord };
enum class Sharing { kOrdinary, kExclusive };
// How a name is looked up: whatever its case (as DOS does); only as spelt,
// which needs no listing of the directory for a name that is missing; or as a
// listing of a pattern gave it (MatchingNames): as spelt, and a link or other
// file that is no ordinary file passed over, as the pattern delete passes it over.
enum class Spelling { kAnyCase, kExact, kListed };

// A directory entry as its own status gives it: a link is a link, never what
// it leads to.
struct DirectoryEntry {
  std::string name;  // as it is on disk
  host::EntryKind kind = host::EntryKind::kOther;
  std::int64_t size = 0;
};

// The hidden file an output file is written to before it takes its name
// (".umn.dat.<process>-<attempt>.new"): what an interrupted write leaves.
bool IsBesideName(std::string_view host_name);

inline constexpr int kFirstFileNumber = 1;
inline constexpr int kLastFileNumber = 255;

// The process's current directory as a host path; a directory deleted under
// the shell is the fatal "Path not found" (no other stands in for it).
std::string ProcessDirectory(host::Host& host);

class FileServices {
 public:
  // The real host; the current directory is the process's at construction.
  FileServices();
  // Tests: a host that can fail any call.
  explicit FileServices(host::Host& host);
  // Starting in `current_directory` (a host path) instead of the process's.
  FileServices(host::Host& host, std::string current_directory);
  ~FileServices();
  FileServices(const FileServices&) = delete;
  FileServices& operator=(const FileServices&) = delete;

  // The lowest number 1-255 not in use ("Too many files" when none is free).
  int FreeFile() const;
  // Input: an existing file, read from the start ("File not found").
  // Output: the whole file is written anew; a lock on an existing file is taken
  // first (a conflict changes nothing), the text goes to a hidden file beside
  // it, and Close puts it in place under the name in one step, so the file
  // appears complete or not at all. An existing read-only file is "Path/File
  // access error".
  // Record: read-write, falling back to write-only, then read-only (a
  // read-only file is opened read-only at once); a missing file is created.
  // Held exclusively, its records are read ahead and written behind: on disk
  // at the latest after Sync, Close, ReplaceFile or CloseAll.
  // An open that succeeds sets the last DOS error to 0.
  void Open(std::string_view name, int number, FileMode mode, Sharing sharing, int record_length = 128);
  // The same for a plain name in the current directory as a listing gave it
  // (Spelling::kExact): no listing of the directory for each name, so that
  // a folder of many files is copied in one pass over its listing.
  void Open(std::string_view name, int number, FileMode mode, Sharing sharing, Spelling spelling);
  // Output files are flushed to disk and put in place. A number not open is
  // no error. A failure before the rename leaves the file open (CloseAll
  // discards it); once the new file has its name it is closed, even where the
  // directory flush after the rename fails (IsOpen tells which).
  void Close(int number);
  // Closes every file; output files not yet closed are discarded (the run is
  // ending on a failure, and a half-written file must not replace the old one).
  void CloseAll();
  bool IsOpen(int number) const;

  // Output: the text, then CR LF.
  void WriteLine(int number, std::string_view text);
  // Output: IntegerToText, a space, CR LF: 1 gives 20 31 20 0D 0A.
  void WriteIntegerLine(int number, long value);
  // Input: the next line without its end (CR LF, LF or CR); "Input past end"
  // at the end of the file.
  std::string ReadLine(int number);
  // Input: no more lines to read.
  bool AtEnd(int number);
  // Bytes in the file (output: bytes written so far).
  std::int64_t Length(int number);
  // Record: true where the file was opened for writing.
  bool Writable(int number) const;
  // Input or record: up to the buffer's size in bytes from `offset`, past the
  // line buffer (a record file's records put so far are written first);
  // fewer only at the end of the file. Returns how many.
  std::size_t ReadBytes(int number, std::int64_t offset, std::span<std::uint8_t> buffer);
  // Output: the bytes as they are.
  void WriteBytes(int number, std::span<const std::uint8_t> bytes);

  // Record n (from 1) at (n - 1) x length; "Bad record number" for n < 1;
  // bytes past the end read as zero. `buffer` is the record's length or shorter.
  void GetRecord(int number, std::int64_t record, std::span<std::uint8_t> buffer);
  // Extends the file as needed.
  void PutRecord(int number, std::int64_t record, std::span<const std::uint8_t> bytes);
  // Record: the file cut to length 0.
  void Truncate(int number);
  // Flushed to disk.
  void Sync(int number);
  // Source (a record file, written, is flushed to disk) renamed over the target's
  // name in one atomic step while both are open and locked, the directory
  // synced, then both closed. Without the name ever missing, the target is
  // the old file or the new one. The new file keeps the old one's owner
  // (where the system allows) and permissions. A failure before the rename
  // leaves both open and the old file under the name; once the rename is
  // done both are closed, even where the directory flush after it fails.
  // A rename that fails closes the old file (platform/files/failed_replace.h):
  // where that leaves its name holding it, the source stays open to be
  // discarded; where the name had gone, the source takes it (both closed, and
  // the failure reported) or, where it cannot, stays open as the only copy,
  // which Discard then only closes.
  // With `keep_new_held`, the new file instead stays open and locked under
  // the target's number (closed by Close, as the target would have been),
  // so that the run holds the name until its last step.
  void ReplaceFile(int source_number, int target_number, bool keep_new_held = false);

  // A name, or a DOS pattern in the last component: every matching ordinary or
  // read-only file; hidden files and directories are not matched. "File not
  // found" when nothing matches; "Path/File access error" for a read-only
  // match (then nothing is deleted); "Permission denied" where another
  // process holds a match.
  void Kill(std::string_view name_or_pattern);
  // "File not found" (old missing), "File already exists" (new exists).
  void Rename(std::string_view old_name, std::string_view new_name);
  // ".." included; "Path not found". The services keep their own current
  // directory: the process's is never changed.
  void ChangeDirectory(std::string_view name);
  // Host path.
  const std::string& CurrentDirectory() const { return current_directory_; }
  // The host the services work on (for services of the same kind elsewhere).
  host::Host& Host() const { return host_; }
  // The name the last call worked on (a failed one too), relative to the game
  // directory where it lies within: what a report of its failure names.
  std::string LastName() const { return Shown(last_path_); }

  // The entries of a directory (a name as ChangeDirectory takes it; "." for
  // the current one), "." and ".." left out, sorted by name.
  std::vector<DirectoryEntry> List(std::string_view directory);
  // The directory a name leads to (as ChangeDirectory takes it), held by the
  // safe walk until the scope ends: where a folder is made, listed or
  // emptied through handles alone. "Path not found".
  HeldDirectory HoldNamedDirectory(std::string_view name);
  // Whether the name leads to an entry; a path that cannot be followed
  // (missing, not trusted) leads to none. Two spellings of it are an entry.
  bool Exists(std::string_view name);
  // Whether another open file holds a lock on the regular file of that name
  // at this moment. Never waits; a name that is missing or no regular file
  // is not held. Spelling::kExact (a plain name in the current directory, as
  // a listing gave it) needs no listing of the directory for each name.
  bool IsHeld(std::string_view name, Spelling spelling = Spelling::kAnyCase);
  // Deletes one regular file by its exact name, hidden ones included, where
  // no other open file holds it ("Permission denied"); "File not found",
  // "File is a link", "Not a regular file".
  void RemoveFile(std::string_view name);
  // A new directory with the permissions (less the umask); "File
  // already exists" where the name is taken.
  void MakeDirectory(std::string_view name, unsigned permissions);

  // The extended error of the last failed call (0 after an open that
  // succeeded), as the DOS call 59h reports it; a directory search of the DOS
  // services records its own.
  int LastDosError() const { return last_dos_error_; }
  void SetLastDosError(int dos_error) { last_dos_error_ = dos_error; }

  DriveTable& Drives() { return drives_; }
  const DriveTable& Drives() const { return drives_; }

  // What a run that must change all or nothing needs: a file that is surely
  // its own, a look at the disk's room, and every test a delete makes,
  // taken before the first change.

  // A record file that must be new: created exclusively, never an
  // existing file reused ("File already exists"); read-write and locked as
  // `sharing` says.
  void OpenNewRecordFile(std::string_view name, int number, Sharing sharing, int record_length);
  // A file this run created (OpenNewRecordFile) closed and deleted, though it
  // holds its own lock, its records unwritten; any other file only closed.
  // For the clean-up after a failure: it never fails, a number not open is no error.
  void Discard(int number) noexcept;
  // The open file's name deleted while this run still holds the file, so
  // that no other program takes it between a test and the delete, then the
  // file closed. A name that no longer names the open file (put there by
  // someone else since) is not deleted: "Permission denied", the file left
  // open. The directory is not flushed.
  void DeleteOpenFile(int number);
  // "Disk full" unless the disk that holds the open file has `bytes` free for
  // every program (root's reserve left to the game's nodes).
  void CheckRoom(int number, std::int64_t bytes);

  // True where the name, in any case, is a directory.
  bool IsDirectory(std::string_view name);
  // The tests Kill makes on a match, for one name, deleting nothing: false
  // where no regular file (hidden ones left out) has the name; "Path/File
  // access error" for a read-only file; "Permission denied" where another
  // process holds it. With Spelling::kExact the name is a plain name of the
  // current directory, taken as spelt.
  bool CheckDeletable(std::string_view name, Spelling spelling = Spelling::kAnyCase);
  // The same tests, then the file deleted; false, and no error, where nothing
  // has the name. The directory is not flushed: FlushDirectory after a batch.
  bool DeleteIfPresent(std::string_view name, Spelling spelling = Spelling::kAnyCase);
  // The names in a directory whose 8.3 names match a DOS pattern, as Kill
  // matches them (hidden names left out; what each is, is not looked at),
  // as spelt on the host and in byte order.
  std::vector<std::string> MatchingNames(std::string_view pattern);
  // The directory's entries flushed to disk, so that the deletes and renames
  // in it last ("." for the current directory).
  void FlushDirectory(std::string_view name);
  // The file system that holds a directory ("." for the current one), as
  // the host tells it (platform/files/game_file_system.h judges it).
  host::FileSystemFacts FileSystem(std::string_view directory);

 private:
  struct OpenFile;
  // The failures of every call: the DOS error recorded as the last one, then
  // the FatalError thrown (these hide the free functions of dos_errors.h).
  [[noreturn]] void FailWithDosError(int dos_error) const;
  [[noreturn]] void FailWithFault(host::Fault fault, Missing missing) const;
  [[noreturn]] void FailWithMessage(const std::string& message, int dos_error) const;
  // The services' own refusals ("Bad file number").
  [[noreturn]] void FailOwn(const char* message) const;
  // The byte offset of a record ("Bad record number").
  std::int64_t RecordOffset(std::int64_t record, int length, std::int64_t last_index) const;
  // A data file in its held directory opened with the nodes' sharing lock.
  host::Outcome OpenLocked(const OpenFile& file, host::Access access, host::Creation creation, bool exclusive,
                           host::Handle& opened, host::EntryStatus& status);
  const OpenFile* Find(int number) const;
  // The open file of that number ("Bad file number"), in one of the modes
  // ("Bad file mode").
  OpenFile& Get(int number);
  OpenFile& Get(int number, FileMode mode);
  OpenFile& Get(int number, FileMode mode, FileMode other_mode);
  // A name resolved through the directories the safe walk holds, with the
  // one that holds its leaf (nothing where that is missing or no directory).
  struct HeldPath {
    ResolvedPath where;
    std::optional<HeldDirectory> directory;
  };
  // The host path of a name; a missing directory, drive or unit is fatal, and
  // so is a name that two entries match.
  HeldPath Resolve(std::string_view name);
  // The same without those refusals: they are in `where`.
  HeldPath Look(std::string_view name);
  void NoteName(std::string_view name);
  void OpenResolved(HeldPath& path, int number, FileMode mode, Sharing sharing, int record_length);
  // The directory (a handle the caller closes), reached safely.
  host::Handle HoldDirectory(const std::string& host_directory);
  // The same, or an invalid handle where it is missing or no directory.
  host::Handle HoldIfDirectory(const std::string& host_directory);
  // The directory that holds the resolved leaf, held now where the resolution
  // could not (the fatal error saying why); it stays the path's.
  host::Handle DirectoryOf(HeldPath& path);
  // The same, its handle the caller's to close from now on.
  host::Handle OwnDirectoryOf(HeldPath& path);
  // The directory the resolved name itself names, held for the scope.
  HeldDirectory NamedDirectory(HeldPath& path);
  // A host path as the sysop knows it: relative to the game directory where it lies within.
  std::string Shown(const std::string& host_path) const;
  // The refusals that name the file: "<what>: <name>".
  [[noreturn]] void Refuse(const char* what, const std::string& host_path) const;
  // A link, FIFO, socket or device under a data file's name.
  void RefuseUnlessRegular(const host::EntryStatus& status, const std::string& host_path) const;
  void RefuseHardLinked(const host::EntryStatus& status, const std::string& host_path) const;
  // A failed open of a data file.
  [[noreturn]] void FailOpen(host::Fault fault, Missing missing, const std::string& host_path) const;
  void OpenInput(OpenFile& file, const ResolvedPath& where);
  void OpenOutput(OpenFile& file, const ResolvedPath& where);
  void OpenRecord(OpenFile& file, const ResolvedPath& where);
  // The file already under an output file's name, locked for writing
  // before anything changes (nothing where it has gone meanwhile).
  void LockNamed(OpenFile& file, const host::EntryStatus& named);
  // `file` given the owner and permissions of `model`, the file at
  // `host_path` it is to replace; refused where the file system does not keep them.
  void TakeOwnerAndPermissions(host::Handle file, host::Handle model, const std::string& host_path);
  // A file this run has just created takes its directory's owner and
  // permissions (host::Host::TakeDirectoryOwnerAndPermissions).
  void TakeDirectoryOwner(OpenFile& file);
  void FlushOutput(OpenFile& file);
  void FlushRecords(OpenFile& file);
  // Output: the written file synced and renamed over the name.
  void PutInPlace(OpenFile& file);
  void Release(OpenFile& file, bool discard);
  bool Refill(OpenFile& file);
  // "Permission denied" where another open file holds a lock on the name.
  void CheckNotHeld(host::Handle directory, const std::string& name);
  // Where a delete of `name` would look; nothing where the name is missing or hidden.
  std::optional<HeldPath> FindNamed(std::string_view name, Spelling spelling);
  // The name in the held directory tested as Kill tests it: false where it is
  // missing or a directory (or, listed, no regular file); a link or other file
  // that is no regular one, a read-only file or one held elsewhere is fatal.
  bool TestDeletable(host::Handle directory, const ResolvedPath& where, Spelling spelling);
  // current_handle_, held at the first need.
  host::Handle CurrentDirectoryHandle();
  // Closed, to be held afresh at the next need (a stale handle).
  void DropCurrentDirectoryHandle();

  host::Host& host_;
  DriveTable drives_;
  std::string home_directory_;  // the game directory: where the services started
  std::string current_directory_;
  // The current directory as the walk reached it, held for the names taken
  // as spelt in it (a batch of mail deletes walks to MAIL once, not per name).
  host::Handle current_handle_;
  std::string last_path_;  // host path, or a DOS path with its drive
  std::array<std::unique_ptr<OpenFile>, kLastFileNumber + 1> files_;
  // Recorded by the calls that change nothing else too (FreeFile, the refusals).
  mutable int last_dos_error_ = 0;
  // The fault of the last failure that came from the host.
  mutable host::Fault last_fault_ = host::Fault::kNone;
};

}  // namespace platform
