#include "platform/files/file_services.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>

#include "platform/host/posix/complete_io.h"
#include "platform/core/number_text.h"
#include "platform/host/posix/directory_walk.h"
#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/record_buffers.h"
#include "platform/host/posix/disk_room.h"
#include "platform/host/posix/entry_status.h"
#include "platform/host/posix/errno_map.h"
#include "platform/host/posix/process.h"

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
  std::string directory;  // the directory holding it
  int directory_fd = -1;  // that directory, held from the open to the close
  std::string leaf;       // the name in it
  int fd = -1;            // output: the hidden file beside the name
  bool readable = true;
  bool writable = false;
  // Output.
  int named_fd = -1;      // the file already under the name, held locked until replaced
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

std::string ProcessDirectory() {
  std::string path;
  // A game directory that has been deleted under the shell is no place to
  // work in, and no other directory may stand in for it.
  if (const int error = CurrentDirectoryOfProcess(path); error != 0) platform::FailWithErrno(error, Missing::kPath);
  return path;
}

// The name of the file written beside `leaf` until it takes its place. Hidden
// (a leading "."), so neither a DOS listing nor a pattern delete sees it.
std::string BesideName(const std::string& leaf, int attempt) {
  return "." + leaf + "." + std::to_string(ProcessNumber()) + "-" + std::to_string(attempt) + ".new";
}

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

FileServices::FileServices() : FileServices(RealSystemCalls()) {}
FileServices::FileServices(SystemCalls& calls) : FileServices(calls, ProcessDirectory()) {}
FileServices::FileServices(SystemCalls& calls, std::string current_directory)
    : calls_(calls), home_directory_(current_directory), current_directory_(std::move(current_directory)) {}
FileServices::~FileServices() {
  CloseAll();
  if (current_fd_ >= 0) calls_.Close(current_fd_);
}

int FileServices::CurrentDirectoryFd() {
  if (current_fd_ < 0) current_fd_ = HoldDirectory(current_directory_);
  return current_fd_;
}

void FileServices::FailWithDosError(int dos_error) const { FailWithMessage(MessageForDosError(dos_error), dos_error); }

void FileServices::FailWithErrno(int error_number, Missing missing) const {
  FailWithMessage(MessageForErrno(error_number, missing), DosErrorForErrno(error_number, missing));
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

ResolvedPath FileServices::Resolve(std::string_view name) {
  NoteName(name);
  ResolvedPath where = ResolveDosPath(calls_, drives_, current_directory_, name);
  if (!where.same_name.empty()) {
    // Two files to the host, one name to the game: which one is meant is the sysop's to decide.
    std::string names;
    for (const std::string& path : where.same_name) names += (names.empty() ? "" : ", ") + Shown(path);
    FailWithMessage("Names differ only in case: " + names, dos_error::kAccessDenied);
  }
  if (where.dos_error != 0) FailWithDosError(where.dos_error);
  return where;
}

int FileServices::HoldDirectory(const std::string& host_directory) {
  const DirectoryWalk walk = WalkToDirectory(calls_, host_directory);
  if (!walk.refused_link.empty()) Refuse("Link not trusted", walk.refused_link);
  if (walk.fd < 0) FailWithErrno(walk.error, Missing::kPath);
  return walk.fd;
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

void FileServices::RefuseUnlessRegular(const struct stat& status, const std::string& host_path) const {
  RefuseUnlessRegular(EntryStatusOf(status), host_path);
}

void FileServices::RefuseHardLinked(const struct stat& status, const std::string& host_path) const {
  if (status.st_nlink > 1) Refuse("File has other hard links", host_path);
}

void FileServices::FailOpen(int error_number, Missing missing, const std::string& host_path) const {
  // The opens never follow a link: ELOOP is a link put under the name since it was looked at.
  if (error_number == ELOOP) Refuse("File is a link", host_path);
  FailWithErrno(error_number, missing);
}

void FileServices::Open(std::string_view name, int number, FileMode mode, Sharing sharing, Spelling spelling) {
  if (spelling == Spelling::kAnyCase) {
    Open(name, number, mode, sharing);
    return;
  }
  std::optional<ResolvedPath> where = FindNamed(name, Spelling::kExact);
  if (!where) FailWithDosError(dos_error::kFileNotFound);  // a hidden name
  OpenResolved(*where, number, mode, sharing, 128);
}

void FileServices::Open(std::string_view name, int number, FileMode mode, Sharing sharing, int record_length) {
  OpenResolved(Resolve(name), number, mode, sharing, record_length);
}

void FileServices::OpenResolved(const ResolvedPath& where, int number, FileMode mode, Sharing sharing,
                                int record_length) {
  if (number < kFirstFileNumber || number > kLastFileNumber) FailOwn("Bad file number");
  if (files_[number]) FailOwn("File already open");
  if (mode == FileMode::kRecord && record_length < 1) FailOwn("Bad record length");
  if (where.leaf.empty()) FailWithDosError(mode == FileMode::kInput ? dos_error::kFileNotFound : dos_error::kPathNotFound);
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->exclusive = sharing == Sharing::kExclusive;
  file->record_length = record_length;
  if (mode == FileMode::kRecord) file->last_index = std::numeric_limits<off_t>::max() / record_length;
  file->path = where.HostPath();
  file->directory = where.directory;
  file->leaf = where.leaf;
  try {
    file->directory_fd = HoldDirectory(where.directory);
    switch (mode) {
      case FileMode::kInput: OpenInput(*file, where); break;
      case FileMode::kOutput: OpenOutput(*file, where); break;
      case FileMode::kRecord: OpenRecord(*file, where); break;
    }
  } catch (...) {
    Release(*file, true);
    throw;
  }
  files_[number] = std::move(file);
  SetLastDosError(dos_error::kNone);
}

void FileServices::OpenInput(OpenFile& file, const ResolvedPath& where) {
  if (!where.leaf_exists) FailWithDosError(dos_error::kFileNotFound);
  struct stat status {};
  if (calls_.StatusAt(file.directory_fd, file.leaf, status) != 0) FailWithErrno(errno, Missing::kFile);
  if (S_ISDIR(status.st_mode)) FailWithDosError(dos_error::kAccessDenied);
  RefuseUnlessRegular(status, file.path);
  int fd = -1;
  // A write lock needs a descriptor open for writing; a read-only file can
  // only be held with a read lock.
  if (file.exclusive && !IsReadOnlyMode(status.st_mode)) {
    fd = OpenWithSharingLock(file.directory_fd, file.leaf, host::Access::kReadWrite, host::Creation::kExisting, true,
                             status);
    if (fd < 0 && errno != EACCES && errno != EPERM && errno != EROFS) FailOpen(errno, Missing::kFile, file.path);
  }
  if (fd < 0) {
    fd = OpenWithSharingLock(file.directory_fd, file.leaf, host::Access::kRead, host::Creation::kExisting,
                             file.exclusive, status);
  }
  if (fd < 0) FailOpen(errno, Missing::kFile, file.path);
  file.fd = fd;
  RefuseUnlessRegular(status, file.path);
  file.buffer.resize(kInputBufferSize);
}

void FileServices::OpenOutput(OpenFile& file, const ResolvedPath& where) {
  struct stat named {};
  bool exists = false;
  if (where.leaf_exists) {
    if (calls_.StatusAt(file.directory_fd, file.leaf, named) == 0) {
      exists = true;
    } else if (errno != ENOENT) {
      FailWithErrno(errno, Missing::kPath);
    }
  }
  if (exists) {
    // The file under the name is locked before anything changes, so that a
    // conflict leaves it as it was. Replacing its contents is a write, whatever
    // the sharing: a node that holds it, even only to read, refuses it.
    if (S_ISDIR(named.st_mode)) FailWithDosError(dos_error::kAccessDenied);
    RefuseUnlessRegular(named, file.path);
    if (IsReadOnlyMode(named.st_mode)) FailWithDosError(dos_error::kAccessDenied);
    file.named_fd = OpenWithSharingLock(file.directory_fd, file.leaf, host::Access::kReadWrite,
                                        host::Creation::kExisting, /*exclusive=*/true, named);
    if (file.named_fd < 0 && errno != ENOENT) FailOpen(errno, Missing::kPath, file.path);
    if (file.named_fd >= 0) RefuseUnlessRegular(named, file.path);
  }
  // Always a new file: a name someone put there first (a link, a file of
  // theirs) is passed over, never written through.
  for (int attempt = 0; file.fd < 0; ++attempt) {
    file.beside_name = BesideName(where.leaf, attempt);
    file.fd = OpenInDirectory(calls_, file.directory_fd, file.beside_name, host::Access::kReadWrite,
                              host::Creation::kNew);
    if (file.fd < 0 && (errno != EEXIST || attempt > 1000)) {
      const int error = errno;
      file.beside_name.clear();
      Release(file, true);
      FailWithErrno(error, Missing::kPath);
    }
  }
  try {
    // The new file keeps the owner and permissions of the one it replaces.
    if (file.named_fd >= 0 && TakeOverOwnerAndMode(calls_, file.fd, named) != 0) FailWithErrno(errno, Missing::kFile);
    // Locked too, so that once it has the name it is held like the old one.
    if (LockWholeFile(calls_, file.fd, file.exclusive ? host::LockKind::kExclusive : host::LockKind::kShared) != 0) {
      FailWithErrno(errno, Missing::kFile);
    }
  } catch (...) {
    Release(file, true);
    throw;
  }
  file.readable = false;
  file.writable = true;
}

void FileServices::OpenRecord(OpenFile& file, const ResolvedPath& where) {
  struct stat status {};
  bool read_only = false;
  if (where.leaf_exists && calls_.StatusAt(file.directory_fd, file.leaf, status) == 0) {
    if (S_ISDIR(status.st_mode)) FailWithDosError(dos_error::kAccessDenied);
    // Written in place: never a link, a FIFO or device, or a file that is
    // also known under another name (which may lie outside the game).
    RefuseUnlessRegular(status, file.path);
    RefuseHardLinked(status, file.path);
    read_only = IsReadOnlyMode(status.st_mode);
  }
  // Read-write, else write-only, else read-only; a read-only file (tested on
  // its mode, so that it holds for root) goes straight to the last.
  int first_error = 0;
  int fd = -1;
  for (host::Access access : {host::Access::kReadWrite, host::Access::kWrite, host::Access::kRead}) {
    if (read_only && access != host::Access::kRead) continue;
    const host::Creation creation = access == host::Access::kRead ? host::Creation::kExisting : host::Creation::kIfMissing;
    fd = OpenWithSharingLock(file.directory_fd, file.leaf, access, creation, file.exclusive, status);
    if (fd >= 0) {
      file.readable = access != host::Access::kWrite;
      file.writable = access != host::Access::kRead;
      break;
    }
    const int error = errno;
    if (first_error == 0) first_error = error;
    if (error != EACCES && error != EPERM && error != EROFS) {
      // A missing file that could not be created fails for the reason the create gave.
      FailOpen(error == ENOENT ? first_error : error, Missing::kPath, file.path);
    }
  }
  if (fd < 0) FailWithErrno(first_error, Missing::kPath);
  file.fd = fd;
  RefuseUnlessRegular(status, file.path);
  RefuseHardLinked(status, file.path);
  if (file.exclusive) file.records = std::make_unique<RecordBuffers>();
}

void FileServices::Close(int number) {
  if (number < kFirstFileNumber || number > kLastFileNumber) FailOwn("Bad file number");
  if (!files_[number]) return;
  OpenFile& file = *files_[number];
  // On a failure the file stays open for CloseAll.
  if (file.mode == FileMode::kOutput) PutInPlace(file);
  FlushRecords(file);
  Release(file, false);
  files_[number].reset();
}

void FileServices::CloseAll() {
  for (auto& file : files_) {
    if (!file) continue;
    // Records written are kept, as a close keeps them; a whole output file
    // that is not finished is not.
    if (file->records) file->records->Flush(calls_, file->fd);
    Release(*file, true);
    file.reset();
  }
}

void FileServices::Release(OpenFile& file, bool discard) {
  if (file.fd >= 0) calls_.Close(file.fd);
  if (file.named_fd >= 0) calls_.Close(file.named_fd);
  file.fd = -1;
  file.named_fd = -1;
  if (discard && !file.beside_name.empty()) calls_.UnlinkAt(file.directory_fd, file.beside_name);
  file.beside_name.clear();
  if (file.directory_fd >= 0) calls_.Close(file.directory_fd);
  file.directory_fd = -1;
}

void FileServices::FlushOutput(OpenFile& file) {
  if (file.pending.empty()) return;
  if (WriteCompletely(calls_, file.fd, file.pending.data(), file.pending.size(), file.written) != 0) {
    FailWithErrno(errno, Missing::kFile);
  }
  file.written += static_cast<std::int64_t>(file.pending.size());
  file.pending.clear();
}

void FileServices::FlushRecords(OpenFile& file) {
  if (file.records && file.records->Flush(calls_, file.fd) != 0) FailWithErrno(errno, Missing::kFile);
}

void FileServices::PutInPlace(OpenFile& file) {
  FlushOutput(file);
  if (SyncRetrying(calls_, file.fd) != 0) FailWithErrno(errno, Missing::kFile);
  if (file.named_fd < 0) {
    // Someone may have created the name meanwhile: it is held to the same
    // rule as a file that was there at the open (a write lock, whatever the sharing).
    struct stat named {};
    if (calls_.StatusAt(file.directory_fd, file.leaf, named) == 0) {
      RefuseUnlessRegular(named, file.path);
      if (IsReadOnlyMode(named.st_mode)) FailWithDosError(dos_error::kAccessDenied);
      file.named_fd = OpenWithSharingLock(file.directory_fd, file.leaf, host::Access::kReadWrite,
                                          host::Creation::kExisting, /*exclusive=*/true, named);
      if (file.named_fd < 0 && errno != ENOENT) FailOpen(errno, Missing::kPath, file.path);
      if (file.named_fd >= 0) RefuseUnlessRegular(named, file.path);
    }
  }
  if (calls_.RenameAt(file.directory_fd, file.beside_name, file.directory_fd, file.leaf) != 0) {
    FailWithErrno(errno, Missing::kPath);
  }
  file.beside_name.clear();
  if (SyncDirectory(calls_, file.directory_fd) != 0) FailWithErrno(errno, Missing::kPath);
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
  const ssize_t got = ReadCompletely(calls_, file.fd, file.buffer.data(), file.buffer.size(), file.offset);
  if (got < 0) FailWithErrno(errno, Missing::kFile);
  file.next = 0;
  file.end = static_cast<std::size_t>(got);
  file.offset += got;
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
  if (OpenFileEntryStatus(calls_, file.fd, status) != 0) FailWithErrno(errno, Missing::kFile);
  if (file.records) return std::max<std::int64_t>(status.size, file.records->RunEnd());
  return status.size;
}

bool FileServices::Writable(int number) const {
  const OpenFile* file = Find(number);
  return file != nullptr && file->writable;
}

std::size_t FileServices::ReadBytes(int number, std::int64_t offset, std::span<std::uint8_t> buffer) {
  OpenFile& file = Get(number, FileMode::kInput);
  if (offset < 0) FailOwn("Bad record number");
  const ssize_t got = ReadCompletely(calls_, file.fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  if (got < 0) FailWithErrno(errno, Missing::kFile);
  return static_cast<std::size_t>(got);
}

void FileServices::WriteBytes(int number, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Get(number, FileMode::kOutput);
  file.pending.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (file.pending.size() >= kOutputBufferSize) FlushOutput(file);
}

off_t FileServices::RecordOffset(std::int64_t record, int length, std::int64_t last_index) const {
  if (record < 1 || record - 1 > last_index) FailOwn("Bad record number");
  return static_cast<off_t>((record - 1) * length);
}

void FileServices::GetRecord(int number, std::int64_t record, std::span<std::uint8_t> buffer) {
  OpenFile& file = Get(number, FileMode::kRecord);
  const off_t offset = RecordOffset(record, file.record_length, file.last_index);
  if (buffer.size() > static_cast<std::size_t>(file.record_length)) FailOwn("Field overflow");
  if (!file.readable) FailWithDosError(dos_error::kAccessDenied);
  if (file.records) {
    if (file.records->Read(calls_, file.fd, offset, buffer) != 0) FailWithErrno(errno, Missing::kFile);
    return;
  }
  const ssize_t got = ReadCompletely(calls_, file.fd, buffer.data(), buffer.size(), offset);
  if (got < 0) FailWithErrno(errno, Missing::kFile);
  std::fill(buffer.begin() + got, buffer.end(), std::uint8_t{0});
}

void FileServices::PutRecord(int number, std::int64_t record, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Get(number, FileMode::kRecord);
  const off_t offset = RecordOffset(record, file.record_length, file.last_index);
  if (bytes.size() > static_cast<std::size_t>(file.record_length)) FailOwn("Field overflow");
  if (!file.writable) FailWithDosError(dos_error::kAccessDenied);
  if (file.records) {
    if (file.records->Write(calls_, file.fd, offset, bytes) != 0) FailWithErrno(errno, Missing::kFile);
    return;
  }
  if (WriteCompletely(calls_, file.fd, bytes.data(), bytes.size(), offset) != 0) FailWithErrno(errno, Missing::kFile);
}

void FileServices::Truncate(int number) {
  OpenFile& file = Get(number, FileMode::kRecord, FileMode::kOutput);
  if (!file.writable) FailWithDosError(dos_error::kAccessDenied);
  if (file.records) file.records->Forget();
  if (calls_.Truncate(file.fd, 0) != 0) FailWithErrno(errno, Missing::kFile);
  file.pending.clear();
  file.written = 0;
}

void FileServices::Sync(int number) {
  OpenFile& file = Get(number);
  if (file.mode == FileMode::kOutput) FlushOutput(file);
  FlushRecords(file);
  if (SyncRetrying(calls_, file.fd) != 0) FailWithErrno(errno, Missing::kFile);
}

void FileServices::ReplaceFile(int source_number, int target_number) {
  OpenFile& source = Get(source_number, FileMode::kRecord);
  OpenFile& target = Get(target_number, FileMode::kRecord);
  if (&source == &target) FailOwn("Bad file number");
  FlushRecords(source);
  FlushRecords(target);
  struct stat replaced {};
  if (calls_.FileStatus(target.fd, replaced) != 0) FailWithErrno(errno, Missing::kFile);
  if (TakeOverOwnerAndMode(calls_, source.fd, replaced) != 0) FailWithErrno(errno, Missing::kFile);
  if (SyncRetrying(calls_, source.fd) != 0) FailWithErrno(errno, Missing::kFile);
  if (calls_.RenameAt(source.directory_fd, source.leaf, target.directory_fd, target.leaf) != 0) {
    FailWithErrno(errno, Missing::kFile);
  }
  // From here the new file has the name: both are closed whatever follows.
  const int synced = SyncDirectory(calls_, target.directory_fd);
  const int sync_error = errno;
  Release(source, false);
  Release(target, false);
  files_[source_number].reset();
  files_[target_number].reset();
  if (synced != 0) FailWithErrno(sync_error, Missing::kPath);
}

namespace {

// Deletes the name only while it still names the open file: a name that
// someone else has put in its place meanwhile is not ours to delete.
void UnlinkIfStillOurs(SystemCalls& calls, int fd, int directory_fd, const std::string& name) {
  host::EntryStatus opened;
  host::EntryStatus named;
  if (OpenFileEntryStatus(calls, fd, opened) != 0 || EntryStatusAt(calls, directory_fd, name, named) != 0) return;
  if (opened.identity == named.identity) calls.UnlinkAt(directory_fd, name);
}

}  // namespace

void FileServices::OpenNewRecordFile(std::string_view name, int number, Sharing sharing, int record_length) {
  if (number < kFirstFileNumber || number > kLastFileNumber) FailOwn("Bad file number");
  if (files_[number]) FailOwn("File already open");
  if (record_length < 1) FailOwn("Bad record length");
  const ResolvedPath where = Resolve(name);
  if (where.leaf.empty()) FailWithDosError(dos_error::kPathNotFound);
  if (where.leaf_exists) FailWithDosError(dos_error::kFileExists);
  auto file = std::make_unique<OpenFile>();
  file->mode = FileMode::kRecord;
  file->exclusive = sharing == Sharing::kExclusive;
  file->record_length = record_length;
  file->last_index = std::numeric_limits<off_t>::max() / record_length;
  file->path = where.HostPath();
  file->directory = where.directory;
  file->leaf = where.leaf;
  file->directory_fd = HoldDirectory(where.directory);
  // Never a name that exists, so never a link or a file known elsewhere.
  const int fd = OpenInDirectory(calls_, file->directory_fd, file->leaf, host::Access::kReadWrite, host::Creation::kNew);
  if (fd < 0) {
    const int error = errno;  // EEXIST: created by someone else meanwhile
    Release(*file, false);
    FailWithErrno(error, Missing::kPath);
  }
  if (LockWholeFile(calls_, fd, file->exclusive ? host::LockKind::kExclusive : host::LockKind::kShared) != 0) {
    // Only another program that opened the new file in this instant holds it.
    const int error = errno;
    UnlinkIfStillOurs(calls_, fd, file->directory_fd, file->leaf);
    calls_.Close(fd);
    Release(*file, false);
    if (IsLockConflict(error)) FailWithDosError(dos_error::kSharingViolation);
    FailWithErrno(error, Missing::kFile);
  }
  file->fd = fd;
  file->readable = true;
  file->writable = true;
  file->created = true;
  if (file->exclusive) file->records = std::make_unique<RecordBuffers>();
  files_[number] = std::move(file);
  SetLastDosError(dos_error::kNone);
}

void FileServices::Discard(int number) noexcept {
  if (number < kFirstFileNumber || number > kLastFileNumber || !files_[number]) return;
  OpenFile& file = *files_[number];
  if (file.records) file.records->Forget();
  // Deleted while still locked, so no node opens it in between.
  if (file.created && file.fd >= 0) UnlinkIfStillOurs(calls_, file.fd, file.directory_fd, file.leaf);
  Release(file, true);
  files_[number].reset();
}

void FileServices::CheckRoom(int number, std::int64_t bytes) {
  const OpenFile& file = Get(number);
  host::DiskRoom room;
  if (DiskRoomOf(calls_, file.fd, room) != 0) FailWithErrno(errno, Missing::kFile);
  if (bytes <= 0) return;
  if (room.unit == 0) return;  // a file system that tells nothing of its room
  const std::uint64_t units_needed = (static_cast<std::uint64_t>(bytes) + room.unit - 1) / room.unit;
  if (room.free_units < units_needed) FailWithDosError(dos_error::kDiskFull);
}

}  // namespace platform
