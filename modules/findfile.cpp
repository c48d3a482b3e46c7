#include "modules/findfile.h"

#include "platform/core/fatal_error.h"
#include "platform/dos/dos_find_data.h"
#include "platform/files/dos_errors.h"

namespace modules {
namespace {

// Lends the record to the system as its transfer area for one call and puts
// the caller's transfer area back, also when the call does not return.
class BorrowedTransferArea {
 public:
  BorrowedTransferArea(platform::DosServices& dos, std::string& record) : dos_(dos), saved_(dos.GetDta()) {
    dos_.SetDta(record.data());
  }
  ~BorrowedTransferArea() { dos_.SetDta(saved_); }
  BorrowedTransferArea(const BorrowedTransferArea&) = delete;
  BorrowedTransferArea& operator=(const BorrowedTransferArea&) = delete;

 private:
  platform::DosServices& dos_;
  char* saved_;
};

}  // namespace

void FindFirst(platform::DosServices& dos, std::string& pattern, std::string& record, std::int16_t& result) {
  return platform::InModule("FINDFILE", [&] {
    pattern.push_back('\0');  // the system takes a NUL-terminated name
    {
      // A fresh record; the old search is given up.
      record.assign(platform::find_data::kSize, ' ');
      BorrowedTransferArea area(dos, record);
      result = static_cast<std::int16_t>(dos.FindFirst(pattern.c_str(), kFindEverything));
    }
    pattern.pop_back();
  });
}

void FindNext(platform::DosServices& dos, std::string& pattern, std::string& record, std::int16_t& result) {
  return platform::InModule("FINDFILE", [&] {
    pattern.push_back('\0');
    if (record.size() != platform::find_data::kSize) {
      // No search fits in it, and the system would write past its end.
      result = platform::dos_error::kNoMoreFiles;
    } else {
      BorrowedTransferArea area(dos, record);
      result = static_cast<std::int16_t>(dos.FindNext());
    }
    pattern.pop_back();
  });
}

}  // namespace modules
