#pragma once
// One record of player.dat: 123 bytes, no header, no filler. ConfigTool reads
// only the names, the mail file number, the keep-slots flag and the idle days;
// every other byte is carried through unchanged.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app::game {

inline constexpr int kPlayerRecordLength = 123;
using PlayerRecordBytes = std::array<std::uint8_t, kPlayerRecordLength>;

struct PlayerRecord {
  // Byte offsets and widths in the stored record; integers are little-endian
  // signed 16-bit, texts space-padded without a terminator.
  static constexpr int kNameAOffset = 0, kNameAWidth = 30;
  static constexpr int kNameBOffset = 30, kNameBWidth = 20;
  static constexpr int kMailFileNoOffset = 50;
  static constexpr int kGameDataOffset = 52, kGameDataWidth = 68;
  static constexpr int kKeepSlotsFlagOffset = 120;
  static constexpr int kIdleDaysOffset = 121;

  std::array<char, kNameAWidth> name_a{};
  std::array<char, kNameBWidth> name_b{};
  std::int16_t mail_file_no = 0;
  std::array<std::uint8_t, kGameDataWidth> game_data{};  // the game's own, opaque here
  char keep_slots_flag = ' ';
  std::int16_t idle_days = 0;

  static PlayerRecord Decode(std::span<const std::uint8_t, kPlayerRecordLength> bytes);
  void Encode(std::span<std::uint8_t, kPlayerRecordLength> bytes) const;
  PlayerRecordBytes Encode() const;

  // Only an upper-case "Y" on some record makes maintenance keep every slot.
  bool KeepsSlots() const { return keep_slots_flag == 'Y'; }
  std::string MailFileName() const;
};

// A stored little-endian signed 16-bit integer.
inline std::int16_t StoredInt16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

inline void StoreInt16(std::uint8_t* bytes, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}

// The fields the reports read, in place in the stored bytes: a report of a
// million records copies none of them.
class PlayerRecordView {
 public:
  explicit PlayerRecordView(std::span<const std::uint8_t, kPlayerRecordLength> bytes) : bytes_(bytes.data()) {}

  std::span<const char, PlayerRecord::kNameAWidth> NameA() const {
    return std::span<const char, PlayerRecord::kNameAWidth>(Text() + PlayerRecord::kNameAOffset, PlayerRecord::kNameAWidth);
  }
  std::span<const char, PlayerRecord::kNameBWidth> NameB() const {
    return std::span<const char, PlayerRecord::kNameBWidth>(Text() + PlayerRecord::kNameBOffset, PlayerRecord::kNameBWidth);
  }
  std::int16_t MailFileNo() const { return StoredInt16(bytes_ + PlayerRecord::kMailFileNoOffset); }
  char KeepSlotsFlag() const { return static_cast<char>(bytes_[PlayerRecord::kKeepSlotsFlagOffset]); }
  bool KeepsSlots() const { return KeepSlotsFlag() == 'Y'; }
  std::int16_t IdleDays() const { return StoredInt16(bytes_ + PlayerRecord::kIdleDaysOffset); }

 private:
  const char* Text() const { return reinterpret_cast<const char*>(bytes_); }
  const std::uint8_t* bytes_;
};

// The fields the maintenance pass reads and changes, worked on in place in
// the stored bytes of its one record buffer: every other byte goes through
// untouched, and nothing is decoded that the pass does not need.
class StoredPlayerRecord {
 public:
  explicit StoredPlayerRecord(std::span<std::uint8_t, kPlayerRecordLength> bytes) : bytes_(bytes) {}

  bool KeepsSlots() const { return bytes_[PlayerRecord::kKeepSlotsFlagOffset] == 'Y'; }
  // Inline: the pass asks them of every record.
  std::int16_t IdleDays() const { return StoredInt16(bytes_.data() + PlayerRecord::kIdleDaysOffset); }
  std::int16_t MailFileNo() const { return StoredInt16(bytes_.data() + PlayerRecord::kMailFileNoOffset); }
  // One more idle day; 32767 wraps to -32768 as the stored two bytes do.
  void AgeOneDay() {
    StoreInt16(bytes_.data() + PlayerRecord::kIdleDaysOffset,
               static_cast<std::int16_t>(static_cast<std::uint16_t>(IdleDays()) + 1u));
  }
  // Both names become "DELETED": the slot stays but the player is gone.
  void Blank();

 private:
  std::span<std::uint8_t, kPlayerRecordLength> bytes_;
};

// "m" + the signed mail number + ".dat": 7 gives m7.dat, -3 gives m-3.dat.
std::string MailFileName(long mail_file_no);

// Stores `text` left-justified, space-padded, cut to the field's width.
void SetTextField(std::span<char> field, std::string_view text);
// The field's bytes as stored, padding included.
inline std::string TextField(std::span<const char> field) { return std::string(field.begin(), field.end()); }

}  // namespace app::game
