#include "platform/files/file_services.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/number_text.h"
#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/held_lookups.h"
#include "platform/files/failed_replace.h"
#include "platform/files/host_faults.h"
#include "platform/files/record_buffers.h"

namespace platform {

// Output text is gathered up to this size before it is written.
constexpr std::size_t kOutputBufferSize = 64 * 1024;
constexpr std::size_t kInputBufferSize = 64 * 1024;

struct FileServices::OpenFile {
  FileMode mode = FileMode::kInput;
  bool exclusive = false;
  int record_length = 128;
  std::int64_t last_index = 0;  // record - 1 of the last record whose offset a file can have
  std::string path;       // the name's host path
  std::string directory;     // the directory holding it
  host::Handle directory_handle;  // that directory, held from the open to the close
  std::string leaf;          // the name in it
  host::Handle handle;       // output: the hidden file beside the name
  bool readable = true;
  bool writable = false;
  // Output.
  host::Handle named_handle;  // the file already under the name, held locked until replaced
  std::string beside_name;
  std::string pending;
  std::int64_t written = 0;
  // Record files held exclusively: nobody else changes them, so their
  // records are read ahead and written behind.
  std::unique_ptr<RecordBuffers> records;
  // Input.
  std::vector<char> buffer;
  std::size_t next = 0;
  std::size_t end = 0;
  std::int64_t offset = 0;  // of the byte after the buffer's last
  // Created new by this run (OpenNewRecordFile): Discard may delete it.
  bool created = false;
};

namespace {

// The name of the file written beside `leaf` until it takes its place. Hidden
// (a leading "."), so neither a DOS listing nor a pattern delete sees it.
std::string BesideName(host::Host& host, const std::string& leaf, int attempt) {
  return "." + leaf + "." + std::to_string(host.ProcessNumber()) + "-" + std::to_string(attempt) + ".new";
}

// A system with drive letters names its drives; one without has drive C at
// the root of its file system (the table's own start).
void TakeDrives(host::Host& host, DriveTable& drives, const std::string& current_directory) {
  const std::vector<host::DriveRoot> roots = host.DriveRoots();
  if (roots.empty()) return;
  drives.Clear();
  for (const host::DriveRoot& root : roots) {
    drives.Map(root.letter, root.host_directory);
    if (current_directory.starts_with(root.host_directory)) drives.SetCurrentDrive(root.letter);
  }
}

// The reports of a replace that failed after the system had taken the old
// file's name away (platform/files/failed_replace.h).
constexpr const char* kOldRemovedNewTookName =
    "Replace refused, and the old file removed by the system; the new file took its name";
constexpr const char* kOldRemovedNewKept = "Replace refused, and the old file removed by the system; the new file is kept as ";

host::LockKind LockFor(bool exclusive) { return exclusive ? host::LockKind::kExclusive : host::LockKind::kShared; }

// The open was refused for the file's permissions or a read-only disk: a
// lesser access may still be granted.
bool IsRefusal(host::Fault fault) { return fault == host::Fault::kNoAccess || fault == host::Fault::kWriteProtected; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsBesideName(std::string_view name) {
  constexpr std::string_view kEnd = ".new";
  if (name.size() <= kEnd.size() + 1 || name[0] != '.' || !name.ends_with(kEnd)) return false;
  name = name.substr(1, name.size() - 1 - kEnd.size());  // <leaf>.<process>-<attempt>
  const std::size_t dash = name.rfind('-');
  const std::size_t point = name.rfind('.', dash);
  if (dash == std::string_view::npos || point == std::string_view::npos || point == 0) return false;
  return AllDigits(name.substr(point + 1, dash - point - 1)) && AllDigits(name.substr(dash + 1));
}

std::string ProcessDirectory(host::Host& host) {
  std::string path;
  if (const host::Outcome found = host.CurrentDirectory(path); found.Failed()) {
    platform::FailWithFault(found.fault, Missing::kPath);
  }
  return path;
}

FileServices::FileServices() : FileServices(host::RealHost()) {}
FileServices::FileServices(host::Host& host) : FileServices(host, ProcessDirectory(host)) {}
FileServices::FileServices(host::Host& host, std::string current_directory)
    : host_(host), home_directory_(current_directory), current_directory_(std::move(current_directory)) {
  TakeDrives(host_, drives_, current_directory_);
}
FileServices::~FileServices() {
  CloseAll();
  host_.Close(current_handle_);
}

host::Handle FileServices::CurrentDirectoryHandle() {
  if (!current_handle_.Valid()) current_handle_ = HoldDirectory(current_directory_);
  return current_handle_;
}

void FileServices::DropCurrentDirectoryHandle() {
  host_.Close(current_handle_);
  current_handle_ = {};
}

void FileServices::FailWithDosError(int dos_error) const { FailWithMessage(MessageForDosError(dos_error), dos_error); }

void FileServices::FailWithFault(host::Fault fault, Missing missing) const {
  last_fault_ = fault;
  FailWithMessage(MessageForFault(fault, missing), DosErrorForFault(fault, missing));
}

void FileServices::FailWithMessage(const std::string& message, int dos_error) const {
  last_dos_error_ = dos_error;
  platform::FailWithMessage(message, dos_error);
}

void FileServices::FailOwn(const char* message) const { FailWithMessage(message, dos_error::kInvalidFunction); }

const FileServices::OpenFile* FileServices::Find(int number) const {
  if (number < kFirstFileNumber || number > kLastFileNumber) return nullptr;
  return files_[number].get();
}

FileServices::OpenFile& FileServices::Get(int number) {
  if (number < kFirstFileNumber || number > kLastFileNumber || !files_[number]) FailOwn("Bad file number");
  // Compared first: the record calls come once per record.
  if (last_path_ != files_[number]->path) last_path_ = files_[number]->path;
  return *files_[number];
}

FileServices::OpenFile& FileServices::Get(int number, FileMode mode) { return Get(number, mode, mode); }

FileServices::OpenFile& FileServices::Get(int number, FileMode mode, FileMode other_mode) {
  OpenFile& file = Get(number);
  if (file.mode != mode && file.mode != other_mode) FailOwn("Bad file mode");
  return file;
}

bool FileServices::IsOpen(int number) const { return Find(number) != nullptr; }

int FileServices::FreeFile() const {
  for (int number = kFirstFileNumber; number <= kLastFileNumber; ++number) {
    if (!files_[number]) return number;
  }
  FailWithDosError(dos_error::kTooManyOpenFiles);
}

void FileServices::NoteName(std::string_view name) {
  const DosPath path = ParseDosPath(name);
  if (path.drive) {
    last_path_ = std::string(name);
    return;
  }
  std::string host = path.from_root ? "/" : current_directory_;
  for (const std::string& component : path.components) host = JoinHostPath(host, component);
  last_path_ = host;
}

FileServices::HeldPath FileServices::Look(std::string_view name) {
  for (bool walked_again = false;; walked_again = true) {
    HeldLookups lookups(host_, current_directory_, current_handle_,
                        [this](const std::string& directory) { return HoldIfDirectory(directory); });
    HeldPath path{ResolveDosPath(lookups, drives_, current_directory_, name), std::nullopt};
    // The current directory replaced on the file server since it was held:
    // reached again from the root, once, as an open is.
    if (lookups.SawStale() && !walked_again) {
      DropCurrentDirectoryHandle();
      continue;
    }
    if (path.where.dos_error == 0) path.directory = lookups.Take(path.where.directory);
    return path;
  }
}

FileServices::HeldPath FileServices::Resolve(std::string_view name) {
  NoteName(name);
  HeldPath path = Look(name);
  const ResolvedPath& where = path.where;
  if (!where.same_name.empty()) {
    // Two files to the host, one name to the game: which one is meant is the sysop's to decide.
    std::string names;
    for (const std::string& twin : where.same_name) names += (names.empty() ? "" : ", ") + Shown(twin);
    FailWithMessage("Names differ only in case: " + names, dos_error::kAccessDenied);
  }
  if (where.dos_error != 0) FailWithDosError(where.dos_error);
  return path;
}

host::Handle FileServices::HoldIfDirectory(const std::string& host_directory) {
  host::Handle directory;
  std::string refused_link;
  const host::Outcome held = host_.HoldDirectory(host_directory, directory, refused_link);
  if (!refused_link.empty()) Refuse("Link not trusted", refused_link);
  if (held.Failed()) {
    if (held.fault == host::Fault::kMissing || held.fault == host::Fault::kNotDirectory) return {};
    FailWithFault(held.fault, Missing::kPath);
  }
  return directory;
}

host::Handle FileServices::DirectoryOf(HeldPath& path) {
  if (!path.directory) path.directory.emplace(host_, HoldDirectory(path.where.directory));
  return path.directory->Handle();
}

host::Handle FileServices::OwnDirectoryOf(HeldPath& path) {
  if (path.directory && path.directory->Owned()) return path.directory->Release();
  return HoldDirectory(path.where.directory);
}

HeldDirectory FileServices::NamedDirectory(HeldPath& path) {
  // A name that ends in "." or ".." names the directory the resolution holds.
  if (path.where.leaf.empty()) {
    DirectoryOf(path);
    return std::move(*path.directory);
  }
  return HeldDirectory(host_, HoldDirectory(path.where.HostPath()));
}

host::Handle FileServices::HoldDirectory(const std::string& host_directory) {
  host::Handle directory;
  std::string refused_link;
  const host::Outcome held = host_.HoldDirectory(host_directory, directory, refused_link);
  if (!refused_link.empty()) Refuse("Link not trusted", refused_link);
  if (held.Failed()) FailWithFault(held.fault, Missing::kPath);
  return directory;
}

std::string FileServices::Shown(const std::string& host_path) const {
  std::string home = home_directory_;
  if (home.empty() || home.back() != '/') home += '/';
  if (host_path.size() > home.size() && host_path.compare(0, home.size(), home) == 0) return host_path.substr(home.size());
  return host_path;
}

void FileServices::Refuse(const char* what, const std::string& host_path) const {
  FailWithMessage(std::string(what) + ": " + Shown(host_path), dos_error::kAccessDenied);
}

void FileServices::RefuseUnlessRegular(const host::EntryStatus& status, const std::string& host_path) const {
  if (status.kind == host::EntryKind::kLink) Refuse("File is a link", host_path);
  if (status.kind != host::EntryKind::kFile) Refuse("Not a regular file", host_path);
}

void FileServices::RefuseHardLinked(const host::EntryStatus& status, const std::string& host_path) const {
  if (status.links > 1) Refuse("File has other hard links", host_path);
}

void FileServices::FailOpen(host::Fault fault, Missing missing, const std::string& host_path) const {
  // The opens never follow a link: a link put under the name since it was looked at.
  if (fault == host::Fault::kIsLink) Refuse("File is a link", host_path);
  FailWithFault(fault, missing);
}

host::Outcome FileServices::OpenLocked(const OpenFile& file, host::Access access, host::Creation creation,
                                       bool exclusive, host::Handle& opened, host::EntryStatus& status) {
  // A file open for reading only can only be shared, one for writing only
  // only held exclusively.
  host::LockKind sharing = LockFor(exclusive);
  if (access == host::Access::kRead) sharing = host::LockKind::kShared;
  if (access == host::Access::kWrite) sharing = host::LockKind::kExclusive;
  return host_.Open(file.directory_handle, file.leaf, access, creation, sharing, opened, status);
}

void FileServices::Open(std::string_view name, int number, FileMode mode, Sharing sharing, Spelling spelling) {
  if (spelling == Spelling::kAnyCase) {
    Open(name, number, mode, sharing);
    return;
  }
  std::optional<HeldPath> path = FindNamed(name, Spelling::kExact);
  if (!path) FailWithDosError(dos_error::kFileNotFound);  // a hidden name
  OpenResolved(*path, number, mode, sharing, 128);
}

void FileServices::Open(std::string_view name, int number, FileMode mode, Sharing sharing, int record_length) {
  HeldPath path = Resolve(name);
  OpenResolved(path, number, mode, sharing, record_length);
}

void FileServices::OpenResolved(HeldPath& path, int number, FileMode mode, Sharing sharing, int record_length) {
  const ResolvedPath& where = path.where;
  if (number < kFirstFileNumber || number > kLastFileNumber) FailOwn("Bad file number");
  if (files_[number]) FailOwn("File already open");
  if (mode == FileMode::kRecord && record_length < 1) FailOwn("Bad record length");
  if (where.leaf.empty()) FailWithDosError(mode == FileMode::kInput ? dos_error::kFileNotFound : dos_error::kPathNotFound);
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->exclusive = sharing == Sharing::kExclusive;
  file->record_length = record_length;
  if (mode == FileMode::kRecord) file->last_index = std::numeric_limits<std::int64_t>::max() / record_length;
  file->path = where.HostPath();
  file->directory = where.directory;
  file->leaf = where.leaf;
  for (bool walked_again = false;; walked_again = true) {
    last_fault_ = host::Fault::kNone;
    try {
      // The directory the resolution holds; walked again, reached anew from the root.
      file->directory_handle = walked_again ? HoldDirectory(where.directory) : OwnDirectoryOf(path);
      switch (mode) {
        case FileMode::kInput: OpenInput(*file, where); break;
        case FileMode::kOutput: OpenOutput(*file, where); break;
        case FileMode::kRecord: OpenRecord(*file, where); break;
      }
      break;
    } catch (...) {
      Release(*file, true);
      // The directory replaced on the file server since it was held: reached again from the root, once.
      if (last_fault_ != host::Fault::kStale || walked_again) throw;
      DropCurrentDirectoryHandle();
    }
  }
  files_[number] = std::move(file);
  SetLastDosError(dos_error::kNone);
}

void FileServices::OpenInput(OpenFile& file, const ResolvedPath& where) {
  if (!where.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  host::EntryStatus status;
  if (const host::Outcome found = host_.StatusAt(file.directory_handle, file.leaf, status); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  if (status.kind == host::EntryKind::kDirectory) FailWithDosError(dos_error::kAccessDenied);
  RefuseUnlessRegular(status, file.path);
  host::Outcome opened = host::FailedWith(host::Fault::kNoAccess);
  // A write lock needs a file open for writing; a read-only file can only be
  // held with a read lock.
  if (file.exclusive && !status.read_only) {
    opened = OpenLocked(file, host::Access::kReadWrite, host::Creation::kExisting, true, file.handle, status);
    if (opened.Failed() && !IsRefusal(opened.fault)) FailOpen(opened.fault, Missing::kFile, file.path);
  }
  if (opened.Failed()) {
    opened = OpenLocked(file, host::Access::kRead, host::Creation::kExisting, file.exclusive, file.handle, status);
  }
  if (opened.Failed()) FailOpen(opened.fault, Missing::kFile, file.path);
  RefuseUnlessRegular(status, file.path);
  file.buffer.resize(kInputBufferSize);
}

void FileServices::OpenOutput(OpenFile& file, const ResolvedPath& where) {
  if (where.leaf_exists) {
    host::EntryStatus named;
    const host::Outcome found = host_.StatusAt(file.directory_handle, file.leaf, named);
    if (found.Failed() && found.fault != host::Fault::kMissing) FailWithFault(found.fault, Missing::kPath);
    if (!found.Failed()) {
      // The file under the name is locked before anything changes, so that
      // a conflict leaves it as it was.
      if (named.kind == host::EntryKind::kDirectory) FailWithDosError(dos_error::kAccessDenied);
      LockNamed(file, named);
    }
  }
  // Always a new file: a name someone put there first (a link, a file of
  // theirs) is passed over, never written through. Locked too, so that once
  // it has the name it is held like the old one.
  for (int attempt = 0; !file.handle.Valid(); ++attempt) {
    file.beside_name = BesideName(host_, where.leaf, attempt);
    host::EntryStatus created;
    const host::Outcome opened = host_.Open(file.directory_handle, file.beside_name, host::Access::kReadWrite,
                                            host::Creation::kNew, LockFor(file.exclusive), file.handle, created);
    if (opened.Failed() && (opened.fault != host::Fault::kExists || attempt > 1000)) {
      file.beside_name.clear();
      Release(file, true);
      FailWithFault(opened.fault, Missing::kPath);
    }
  }
  try {
    // The new file keeps the owner and permissions of the one it replaces;
    // a file new to the name those of its directory.
    if (file.named_handle.Valid()) {
      TakeOwnerAndPermissions(file.handle, file.named_handle, file.path);
    } else {
      TakeDirectoryOwner(file);
    }
  } catch (...) {
    Release(file, true);
    throw;
  }
  file.readable = false;
  file.writable = true;
}

void FileServices::OpenRecord(OpenFile& file, const ResolvedPath& where) {
  host::EntryStatus status;
  bool read_only = false;
  if (where.leaf_exists && !host_.StatusAt(file.directory_handle, file.leaf, status).Failed()) {
    if (status.kind == host::EntryKind::kDirectory) FailWithDosError(dos_error::kAccessDenied);
    // Written in place: never a link, a FIFO or device, or a file that is
    // also known under another name (which may lie outside the game).
    RefuseUnlessRegular(status, file.path);
    RefuseHardLinked(status, file.path);
    read_only = status.read_only;
  }
  // Read-write, else write-only, else read-only; a read-only file (tested on
  // its permissions, so that it holds for root) goes straight to the last.
  host::Fault first_fault = host::Fault::kNone;
  bool opened = false;
  for (host::Access access : {host::Access::kReadWrite, host::Access::kWrite, host::Access::kRead}) {
    if (read_only && access != host::Access::kRead) continue;
    const host::Creation creation = access == host::Access::kRead ? host::Creation::kExisting : host::Creation::kIfMissing;
    const host::Outcome outcome = OpenLocked(file, access, creation, file.exclusive, file.handle, status);
    if (!outcome.Failed()) {
      file.readable = access != host::Access::kWrite;
      file.writable = access != host::Access::kRead;
      opened = true;
      break;
    }
    if (first_fault == host::Fault::kNone) first_fault = outcome.fault;
    if (!IsRefusal(outcome.fault)) {
      // A missing file that could not be created fails for the reason the create gave.
      FailOpen(outcome.fault == host::Fault::kMissing ? first_fault : outcome.fault, Missing::kPath, file.path);
    }
  }
  if (!opened) FailWithFault(first_fault, Missing::kPath);
  RefuseUnlessRegular(status, file.path);
  RefuseHardLinked(status, file.path);
  if (!where.leaf_exists && file.writable) TakeDirectoryOwner(file);  // created by this open
  if (file.exclusive) file.records = std::make_unique<RecordBuffers>();
}

void FileServices::Close(int number) {
  if (number < kFirstFileNumber || number > kLastFileNumber) FailOwn("Bad file number");
  if (!files_[number]) return;
  OpenFile& file = *files_[number];
  // A failure before the rename leaves the file open for CloseAll.
  if (file.mode == FileMode::kOutput) {
    PutInPlace(file);
    // From here the new file has the name: closed whatever follows.
    const host::Outcome flushed = host_.FlushDirectory(file.directory_handle);
    Release(file, false);
    files_[number].reset();
    if (flushed.Failed()) FailWithFault(flushed.fault, Missing::kPath);
    return;
  }
  FlushRecords(file);
  Release(file, false);
  files_[number].reset();
}

void FileServices::CloseAll() {
  for (auto& file : files_) {
    if (!file) continue;
    // Records written are kept, as a close keeps them; a whole output file
    // that is not finished is not.
    if (file->records) file->records->Flush(host_, file->handle);
    Release(*file, true);
    file.reset();
  }
}

void FileServices::Release(OpenFile& file, bool discard) {
  host_.Close(file.handle);
  host_.Close(file.named_handle);
  file.handle = {};
  file.named_handle = {};
  if (discard && !file.beside_name.empty()) host_.Delete(file.directory_handle, file.beside_name);
  file.beside_name.clear();
  host_.Close(file.directory_handle);
  file.directory_handle = {};
}

void FileServices::TakeOwnerAndPermissions(host::Handle file, host::Handle model, const std::string& host_path) {
  const host::Outcome taken = host_.TakeOwnerAndPermissions(file, model);
  if (!taken.Failed()) return;
  if (taken.fault != host::Fault::kOwnerNotKept) FailWithFault(taken.fault, Missing::kFile);
  // A share that keeps no owners (SMB without the unix extensions) or maps
  // root to nobody (NFS's root_squash): the nodes could no longer use it.
  last_fault_ = taken.fault;
  FailWithMessage("Owner not kept: the new " + Shown(host_path) + " would be " + host_.OwnerText(file) + ", not " +
                      host_.OwnerText(model) + "; run ConfigTool as the file's owner, or on the machine that holds the disk",
                  dos_error::kAccessDenied);
}

void FileServices::FlushOutput(OpenFile& file) {
  if (file.pending.empty()) return;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.pending.data()),
                                            file.pending.size());
  if (const host::Outcome written = host_.WriteAt(file.handle, file.written, bytes); written.Failed()) {
    FailWithFault(written.fault, Missing::kFile);
  }
  file.written += static_cast<std::int64_t>(file.pending.size());
  file.pending.clear();
}

void FileServices::FlushRecords(OpenFile& file) {
  if (!file.records) return;
  if (const host::Outcome flushed = file.records->Flush(host_, file.handle); flushed.Failed()) {
    FailWithFault(flushed.fault, Missing::kFile);
  }
}

void FileServices::LockNamed(OpenFile& file, const host::EntryStatus& named) {
  // Replacing its contents is a write, whatever the sharing: a node that
  // holds it, even only to read, refuses it.
  RefuseUnlessRegular(named, file.path);
  if (named.read_only) FailWithDosError(dos_error::kAccessDenied);
  host::EntryStatus opened;
  const host::Outcome outcome =
      OpenLocked(file, host::Access::kReadWrite, host::Creation::kExisting, /*exclusive=*/true, file.named_handle, opened);
  if (outcome.Failed() && outcome.fault != host::Fault::kMissing) FailOpen(outcome.fault, Missing::kPath, file.path);
  if (!outcome.Failed()) RefuseUnlessRegular(opened, file.path);
}

void FileServices::PutInPlace(OpenFile& file) {
  FlushOutput(file);
  if (const host::Outcome flushed = host_.Flush(file.handle); flushed.Failed()) {
    FailWithFault(flushed.fault, Missing::kFile);
  }
  if (!file.named_handle.Valid()) {
    // Someone may have created the name meanwhile: it is held to the same
    // rule as a file that was there at the open (a write lock, whatever the sharing).
    host::EntryStatus named;
    if (!host_.StatusAt(file.directory_handle, file.leaf, named).Failed()) LockNamed(file, named);
  }
  // Which file the name holds before the replace, to tell after a failure whether it still does.
  host::EntryStatus old_file;
  if (file.named_handle.Valid()) {
    if (const host::Outcome found = host_.FileStatus(file.named_handle, old_file); found.Failed()) {
      FailWithFault(found.fault, Missing::kFile);
    }
  }
  const host::Outcome replaced =
      host_.Replace(file.handle, file.directory_handle, file.beside_name, file.directory_handle, file.leaf);
  if (replaced.Failed()) {
    // Without an old file there was nothing to lose: the new one is discarded as after any failure.
    if (!file.named_handle.Valid()) FailWithFault(replaced.fault, Missing::kPath);
    const AfterFailedReplace after = RecoverFailedReplace(host_, file.named_handle, old_file.identity,
                                                          file.directory_handle, file.leaf, file.directory_handle,
                                                          file.beside_name);
    if (after == AfterFailedReplace::kOldStands) FailWithFault(replaced.fault, Missing::kPath);
    const std::string kept = file.beside_name;
    file.beside_name.clear();  // the only copy now: never discarded
    if (after == AfterFailedReplace::kNewTookName) {
      host_.FlushDirectory(file.directory_handle);
      FailWithMessage(kOldRemovedNewTookName, dos_error::kAccessDenied);
    }
    FailWithMessage(std::string(kOldRemovedNewKept) + Shown(JoinHostPath(file.directory, kept)),
                    dos_error::kAccessDenied);
  }
  file.beside_name.clear();
}

void FileServices::WriteLine(int number, std::string_view text) {
  OpenFile& file = Get(number, FileMode::kOutput);
  file.pending.append(text);
  file.pending.append("\r\n");
  if (file.pending.size() >= kOutputBufferSize) FlushOutput(file);
}

void FileServices::WriteIntegerLine(int number, long value) { WriteLine(number, IntegerToText(value) + " "); }

bool FileServices::Refill(OpenFile& file) {
  if (file.next < file.end) return true;
  std::size_t got = 0;
  const std::span<std::uint8_t> buffer(reinterpret_cast<std::uint8_t*>(file.buffer.data()), file.buffer.size());
  if (const host::Outcome read = host_.ReadAt(file.handle, file.offset, buffer, got); read.Failed()) {
    FailWithFault(read.fault, Missing::kFile);
  }
  file.next = 0;
  file.end = got;
  file.offset += static_cast<std::int64_t>(got);
  return file.end > 0;
}

bool FileServices::AtEnd(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  return !Refill(file);
}

std::string FileServices::ReadLine(int number) {
  OpenFile& file = Get(number, FileMode::kInput);
  if (!Refill(file)) FailOwn("Input past end");
  std::string line;
  while (Refill(file)) {
    const char c = file.buffer[file.next++];
    if (c == '\n') break;
    if (c == '\r') {
      if (Refill(file) && file.buffer[file.next] == '\n') ++file.next;
      break;
    }
    line.push_back(c);
  }
  return line;
}

std::int64_t FileServices::Length(int number) {
  OpenFile& file = Get(number);
  if (file.mode == FileMode::kOutput) return file.written + static_cast<std::int64_t>(file.pending.size());
  host::EntryStatus status;
  if (const host::Outcome found = host_.FileStatus(file.handle, status); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  if (file.records) return std::max<std::int64_t>(status.size, file.records->RunEnd());
  return status.size;
}

bool FileServices::Writable(int number) const {
  const OpenFile* file = Find(number);
  return file != nullptr && file->writable;
}

std::size_t FileServices::ReadBytes(int number, std::int64_t offset, std::span<std::uint8_t> buffer) {
  OpenFile& file = Get(number, FileMode::kInput, FileMode::kRecord);
  if (offset < 0) FailOwn("Bad record number");
  if (file.mode == FileMode::kRecord) {
    if (!file.readable) FailWithDosError(dos_error::kAccessDenied);
    FlushRecords(file);  // the records put so far are read back as they are
  }
  std::size_t got = 0;
  if (const host::Outcome read = host_.ReadAt(file.handle, offset, buffer, got); read.Failed()) {
    FailWithFault(read.fault, Missing::kFile);
  }
  return got;
}

void FileServices::WriteBytes(int number, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Get(number, FileMode::kOutput);
  file.pending.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (file.pending.size() >= kOutputBufferSize) FlushOutput(file);
}

std::int64_t FileServices::RecordOffset(std::int64_t record, int length, std::int64_t last_index) const {
  if (record < 1 || record - 1 > last_index) FailOwn("Bad record number");
  return (record - 1) * length;
}

void FileServices::GetRecord(int number, std::int64_t record, std::span<std::uint8_t> buffer) {
  OpenFile& file = Get(number, FileMode::kRecord);
  const std::int64_t offset = RecordOffset(record, file.record_length, file.last_index);
  if (buffer.size() > static_cast<std::size_t>(file.record_length)) FailOwn("Field overflow");
  if (!file.readable) FailWithDosError(dos_error::kAccessDenied);
  if (file.records) {
    if (const host::Outcome read = file.records->Read(host_, file.handle, offset, buffer); read.Failed()) {
      FailWithFault(read.fault, Missing::kFile);
    }
    return;
  }
  std::size_t got = 0;
  if (const host::Outcome read = host_.ReadAt(file.handle, offset, buffer, got); read.Failed()) {
    FailWithFault(read.fault, Missing::kFile);
  }
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
}

void FileServices::PutRecord(int number, std::int64_t record, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Get(number, FileMode::kRecord);
  const std::int64_t offset = RecordOffset(record, file.record_length, file.last_index);
  if (bytes.size() > static_cast<std::size_t>(file.record_length)) FailOwn("Field overflow");
  if (!file.writable) FailWithDosError(dos_error::kAccessDenied);
  const host::Outcome written =
      file.records ? file.records->Write(host_, file.handle, offset, bytes) : host_.WriteAt(file.handle, offset, bytes);
  if (written.Failed()) FailWithFault(written.fault, Missing::kFile);
}

void FileServices::Truncate(int number) {
  OpenFile& file = Get(number, FileMode::kRecord, FileMode::kOutput);
  if (!file.writable) FailWithDosError(dos_error::kAccessDenied);
  if (file.records) file.records->Forget();
  if (const host::Outcome cut = host_.Truncate(file.handle, 0); cut.Failed()) FailWithFault(cut.fault, Missing::kFile);
  file.pending.clear();
  file.written = 0;
}

void FileServices::Sync(int number) {
  OpenFile& file = Get(number);
  if (file.mode == FileMode::kOutput) FlushOutput(file);
  FlushRecords(file);
  if (const host::Outcome flushed = host_.Flush(file.handle); flushed.Failed()) {
    FailWithFault(flushed.fault, Missing::kFile);
  }
}

void FileServices::ReplaceFile(int source_number, int target_number, bool keep_new_held) {
  OpenFile& source = Get(source_number, FileMode::kRecord);
  OpenFile& target = Get(target_number, FileMode::kRecord);
  if (&source == &target) FailOwn("Bad file number");
  FlushRecords(source);
  FlushRecords(target);
  TakeOwnerAndPermissions(source.handle, target.handle, target.path);
  if (const host::Outcome flushed = host_.Flush(source.handle); flushed.Failed()) {
    FailWithFault(flushed.fault, Missing::kFile);
  }
  // Which file the name holds before the replace, to tell after a failure whether it still does.
  host::EntryStatus old_file;
  if (const host::Outcome found = host_.FileStatus(target.handle, old_file); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  const host::Outcome replaced =
      host_.Replace(source.handle, source.directory_handle, source.leaf, target.directory_handle, target.leaf);
  if (replaced.Failed()) {
    const AfterFailedReplace after =
        RecoverFailedReplace(host_, target.handle, old_file.identity, target.directory_handle, target.leaf,
                             source.directory_handle, source.leaf);
    // The old file is closed now whatever came of it.
    Release(target, false);
    files_[target_number].reset();
    if (after == AfterFailedReplace::kOldStands) FailWithFault(replaced.fault, Missing::kFile);
    if (after == AfterFailedReplace::kNewKeptAside) {
      // The source is the only copy now: a Discard after this failure only closes it.
      source.created = false;
      FailWithMessage(std::string(kOldRemovedNewKept) + Shown(source.path), dos_error::kAccessDenied);
    }
    // The new file has the name, as after a replace: both are closed.
    host_.FlushDirectory(source.directory_handle);
    Release(source, false);
    files_[source_number].reset();
    FailWithMessage(kOldRemovedNewTookName, dos_error::kAccessDenied);
  }
  // From here the new file has the name: both are closed whatever follows.
  const host::Outcome synced = host_.FlushDirectory(target.directory_handle);
  if (keep_new_held) {
    // The new file takes the target's name, directory and number; it is no
    // longer a file this run may discard.
    source.path = target.path;
    source.directory = target.directory;
    source.leaf = target.leaf;
    source.created = false;
    std::swap(source.directory_handle, target.directory_handle);
    Release(target, false);
    files_[target_number] = std::move(files_[source_number]);
  } else {
    Release(source, false);
    Release(target, false);
    files_[source_number].reset();
    files_[target_number].reset();
  }
  if (synced.Failed()) FailWithFault(synced.fault, Missing::kPath);
}

namespace {

// Deletes the name only while it still names the open file: a name that
// someone else has put in its place meanwhile is not ours to delete. Deleted
// while still held, so that no node opens it in between; where the name
// still names it after that (SMB without the unix extensions keeps a file
// that is open), it is closed first and deleted again. The file is closed
// either way.
void DeleteAndClose(host::Host& host, host::Handle& file, host::Handle directory, const std::string& name) {
  host::EntryStatus opened;
  host::EntryStatus named;
  const bool ours = !host.FileStatus(file, opened).Failed() && !host.StatusAt(directory, name, named).Failed() &&
                    opened.identity == named.identity;
  if (ours) host.Delete(directory, name);  // whether it went, the name tells
  const bool still_named =
      ours && !host.StatusAt(directory, name, named).Failed() && named.identity == opened.identity;
  host.Close(file);
  file = {};
  if (still_named) host.Delete(directory, name);
}

}  // namespace

void FileServices::OpenNewRecordFile(std::string_view name, int number, Sharing sharing, int record_length) {
  if (number < kFirstFileNumber || number > kLastFileNumber) FailOwn("Bad file number");
  if (files_[number]) FailOwn("File already open");
  if (record_length < 1) FailOwn("Bad record length");
  HeldPath path = Resolve(name);
  const ResolvedPath& where = path.where;
  if (where.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  if (where.leaf_exists) FailWithDosError(dos_error::kFileExists);
  auto file = std::make_unique<OpenFile>();
  file->mode = FileMode::kRecord;
  file->exclusive = sharing == Sharing::kExclusive;
  file->record_length = record_length;
  file->last_index = std::numeric_limits<std::int64_t>::max() / record_length;
  file->path = where.HostPath();
  file->directory = where.directory;
  file->leaf = where.leaf;
  file->directory_handle = OwnDirectoryOf(path);
  // Never a name that exists, so never a link or a file known elsewhere. A
  // new file whose lock fails is deleted again by the host: only another
  // program that opened it in this instant holds it.
  host::EntryStatus created;
  const host::Outcome opened =
      OpenLocked(*file, host::Access::kReadWrite, host::Creation::kNew, file->exclusive, file->handle, created);
  if (opened.Failed()) {
    Release(*file, false);
    FailWithFault(opened.fault, Missing::kPath);  // kExists: created by someone else meanwhile
  }
  file->readable = true;
  file->writable = true;
  file->created = true;
  try {
    TakeDirectoryOwner(*file);
  } catch (...) {
    DeleteAndClose(host_, file->handle, file->directory_handle, file->leaf);
    Release(*file, false);
    throw;
  }
  if (file->exclusive) file->records = std::make_unique<RecordBuffers>();
  files_[number] = std::move(file);
  SetLastDosError(dos_error::kNone);
}

void FileServices::TakeDirectoryOwner(OpenFile& file) {
  if (const host::Outcome taken = host_.TakeDirectoryOwnerAndPermissions(file.handle, file.directory_handle);
      taken.Failed()) {
    FailWithFault(taken.fault, Missing::kFile);
  }
}

void FileServices::Discard(int number) noexcept {
  if (number < kFirstFileNumber || number > kLastFileNumber || !files_[number]) return;
  OpenFile& file = *files_[number];
  if (file.records) file.records->Forget();
  // Deleted while still locked, so no node opens it in between.
  if (file.created && file.handle.Valid()) DeleteAndClose(host_, file.handle, file.directory_handle, file.leaf);
  Release(file, true);
  files_[number].reset();
}

void FileServices::DeleteOpenFile(int number) {
  OpenFile& file = Get(number);
  host::EntryStatus opened;
  host::EntryStatus named;
  if (const host::Outcome found = host_.FileStatus(file.handle, opened); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  const host::Outcome found = host_.StatusAt(file.directory_handle, file.leaf, named);
  if (found.Failed() && found.fault != host::Fault::kMissing) FailWithFault(found.fault, Missing::kFile);
  if (!found.Failed()) {
    if (named.identity != opened.identity) FailWithDosError(dos_error::kSharingViolation);
    if (const host::Outcome deleted = host_.Delete(file.directory_handle, file.leaf);
        deleted.Failed() && deleted.fault != host::Fault::kMissing) {
      FailWithFault(deleted.fault, Missing::kFile);
    }
  }
  Release(file, false);
  files_[number].reset();
}

void FileServices::CheckRoom(int number, std::int64_t bytes) {
  const OpenFile& file = Get(number);
  host::DiskRoom room;
  if (const host::Outcome found = host_.DiskRoomOf(file.handle, room); found.Failed()) {
    FailWithFault(found.fault, Missing::kFile);
  }
  if (bytes <= 0) return;
  if (room.unit == 0) return;  // a file system that tells nothing of its room
  const std::uint64_t units_needed = (static_cast<std::uint64_t>(bytes) + room.unit - 1) / room.unit;
  if (room.free_units < units_needed) FailWithDosError(dos_error::kDiskFull);
}

}  // namespace platform
