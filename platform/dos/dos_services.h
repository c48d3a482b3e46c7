#pragma once
// The few DOS services the utility modules call by number: the disk transfer
// area (2Fh get, 1Ah set), find first and find next (4Eh, 4Fh), the current
// drive (19h) and the extended error of the last failed call (59h). Drives,
// paths and the current directory are those of the file services.
#include <array>
#include <cstdint>

#include "platform/dos/dos_directory_search.h"
#include "platform/files/file_services.h"

namespace platform {

class DosServices {
 public:
  // On the files' own host.
  explicit DosServices(FileServices& files);
  DosServices(const DosServices&) = delete;
  DosServices& operator=(const DosServices&) = delete;

  FileServices& Files() { return files_; }

  // 2Fh and 1Ah. The transfer area is the caller's buffer; a search writes
  // its 43-byte find data block there. At start it is a buffer of the
  // services' own.
  char* GetDta() const { return dta_; }
  void SetDta(char* address) { dta_ = address; }

  // 4Eh: the first entry matching a NUL-terminated path pattern whose
  // attributes the mask admits (hidden 02h, system 04h, directory 10h;
  // ordinary files always), into the transfer area. 0, or 2 file not found,
  // 3 path not found (also where a name on the way or the name part is one
  // DOS could not hold, where the pattern names no file: no name part, as in
  // "" and "C:", or one with no base before its point, as in ".KEEP" and
  // ".*", and for ".." in a drive's root). A pattern ending in "\." or
  // "\.." finds the directory it names, in the directory that holds it.
  std::uint16_t FindFirst(const char* pattern, std::uint16_t attribute_mask);
  // 4Fh: the next entry of the search held in the transfer area's first 21
  // bytes. 0, or 18 no more files.
  std::uint16_t FindNext();

  // 19h: 0 for drive A, 2 for drive C.
  int CurrentDrive() const { return files_.Drives().CurrentDriveNumber(); }
  // 59h: the DOS error of the last failed call, of the file services or a search.
  int ExtendedError() const;

 private:
  std::span<std::uint8_t, find_data::kSize> Block() const;
  std::uint16_t Failed(std::uint16_t dos_error);

  FileServices& files_;
  host::Host& host_;
  std::array<char, 128> own_dta_{};
  char* dta_ = own_dta_.data();
  DirectorySearches searches_;
};

}  // namespace platform
