#pragma once
// player.dat read as a game node reads it, under a read lock held until the
// reader is gone, a large piece at a time: the reports and the health check
// read every record without changing a byte, and without a lock that would
// keep the nodes out.
#include <cstdint>
#include <span>
#include <vector>

#include "app/game/player_record.h"
#include "platform/files/file_services.h"

namespace app::game {

class PlayerFileReader {
 public:
  using Record = std::span<const std::uint8_t, kPlayerRecordLength>;

  // A missing player.dat reads as one without records (nothing is created).
  explicit PlayerFileReader(platform::FileServices& files);
  // player.dat as the caller opened it (the maintenance pass holds it
  // exclusively), as a record or input file; it stays open afterwards.
  PlayerFileReader(platform::FileServices& files, int number);
  ~PlayerFileReader();
  PlayerFileReader(const PlayerFileReader&) = delete;
  PlayerFileReader& operator=(const PlayerFileReader&) = delete;

  bool Exists() const { return number_ != 0; }
  std::int64_t Bytes() const { return bytes_; }
  std::int64_t Records() const { return bytes_ / kPlayerRecordLength; }
  // The bytes of a trailing partial record, which the next pass drops.
  std::int64_t TrailingBytes() const { return bytes_ % kPlayerRecordLength; }

  // visit(record_number, record) for every whole record from the first, as
  // long as it returns true; returns false where a visit stopped it.
  template <typename Visit>
  bool ForEach(Visit visit) {
    for (std::int64_t first = 1; first <= Records();) {
      const std::size_t got = ReadFrom(first);
      if (got == 0) break;  // cut short since it was measured
      for (std::size_t i = 0; i < got && first <= Records(); ++i, ++first) {
        if (!visit(first, Record(buffer_.data() + i * kPlayerRecordLength, kPlayerRecordLength))) return false;
      }
    }
    return true;
  }

  // Whether some record is flagged "Y" (the scan stops at the first).
  bool AnyRecordKeepsSlots();

 private:
  // Reads the records from `first` into the buffer; how many whole ones came.
  std::size_t ReadFrom(std::int64_t first);

  platform::FileServices& files_;
  int number_ = 0;
  bool owns_file_ = false;
  std::int64_t bytes_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace app::game
