/*
 * Keeps the table of numbered files and the current directory that names are resolved against. A
 * slot of files_ that holds an OpenFile is a number in use, and an empty slot is a free one;
 * FreeFile, IsOpen, Close and CloseAll all rest on that rule.
 */
#include "platform/file_services.h"

#include <unistd.h>

#include "platform/dos_errors.h"
#include "platform/fatal_error.h"

namespace platform {

struct FileServices::OpenFile {
  FileMode mode = FileMode::kInput;
};

namespace {
std::string ProcessDirectory() {
  std::vector<char> buffer(4096);
  // getcwd fails when the path and its closing null do not fit the buffer, or when the directory
  // has been removed; the root then serves as the starting directory.
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  return buffer.data();
}
[[noreturn]] void NotYet() { FailWithMessage("Unprintable error", dos_error::kGeneralFailure); }
}  // namespace

FileServices::FileServices() : FileServices(RealSystemCalls()) {}
FileServices::FileServices(SystemCalls& calls) : FileServices(calls, ProcessDirectory()) {}
FileServices::FileServices(SystemCalls& calls, std::string current_directory)
    : calls_(calls), current_directory_(std::move(current_directory)) {}
// Defined here, where OpenFile is a complete type, because destroying the slots destroys what they
// hold.
FileServices::~FileServices() = default;

// Gives the lowest free number but does not reserve it: two calls with no open between them return
// the same one. With no slot free it throws.
int FileServices::FreeFile() const {
  for (int number = kFirstFileNumber; number <= kLastFileNumber; ++number) {
    if (!files_[number]) return number;
  }
  FailWithDosError(dos_error::kTooManyOpenFiles);
}
void FileServices::Open(std::string_view, int, FileMode, Sharing, int) { NotYet(); }
void FileServices::Close(int number) { files_[number].reset(); }
void FileServices::CloseAll() {
  // Resetting an empty slot does nothing, so a second call does no harm.
  for (auto& file : files_) file.reset();
}
bool FileServices::IsOpen(int number) const { return Find(number) != nullptr; }
void FileServices::WriteLine(int, std::string_view) { NotYet(); }
void FileServices::WriteIntegerLine(int, long) { NotYet(); }
std::string FileServices::ReadLine(int) { NotYet(); }
bool FileServices::AtEnd(int) { NotYet(); }
std::int64_t FileServices::Length(int) { NotYet(); }
bool FileServices::Writable(int) const { return false; }
void FileServices::GetRecord(int, std::int64_t, std::span<std::uint8_t>) { NotYet(); }
void FileServices::PutRecord(int, std::int64_t, std::span<const std::uint8_t>) { NotYet(); }
void FileServices::Truncate(int) { NotYet(); }
void FileServices::Sync(int) { NotYet(); }
void FileServices::ReplaceFile(int, int) { NotYet(); }
void FileServices::Kill(std::string_view) { NotYet(); }
void FileServices::Rename(std::string_view, std::string_view) { NotYet(); }
void FileServices::ChangeDirectory(std::string_view) { NotYet(); }

// The range is tested before the table is indexed, so IsOpen can be asked about any number. The
// slot keeps ownership of the result.
const FileServices::OpenFile* FileServices::Find(int number) const {
  if (number < kFirstFileNumber || number > kLastFileNumber) return nullptr;
  return files_[number].get();
}

}  // namespace platform
