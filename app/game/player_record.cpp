/*
 * Converts a player record between its 123 stored bytes and separate fields, and blanks one in
 * place. Decode and Encode copy the same ranges in opposite directions, so an unchanged record
 * encodes to the bytes it came from. Blanking and mail file naming work without a decode.
 */
#include "app/game/player_record.h"

#include <algorithm>
#include <cstring>

#include "platform/core/number_text.h"

namespace app::game {

namespace {

std::int16_t ReadInt16(std::span<const std::uint8_t, kPlayerRecordLength> bytes, int offset) {
  return StoredInt16(bytes.data() + offset);
}

void WriteInt16(std::span<std::uint8_t, kPlayerRecordLength> bytes, int offset, std::int16_t value) {
  StoreInt16(bytes.data() + offset, value);
}

}  // namespace

PlayerRecord PlayerRecord::Decode(std::span<const std::uint8_t, kPlayerRecordLength> bytes) {
  PlayerRecord r;
  std::memcpy(r.name_a.data(), bytes.data() + kNameAOffset, kNameAWidth);
  std::memcpy(r.name_b.data(), bytes.data() + kNameBOffset, kNameBWidth);
  r.mail_file_no = ReadInt16(bytes, kMailFileNoOffset);
  std::memcpy(r.game_data.data(), bytes.data() + kGameDataOffset, kGameDataWidth);
  r.keep_slots_flag = static_cast<char>(bytes[kKeepSlotsFlagOffset]);
  r.idle_days = ReadInt16(bytes, kIdleDaysOffset);
  return r;
}

// The six fields adjoin (0, 30, 50, 52, 120, 121) and end at 123, so every byte of the target is
// overwritten and its old contents don't matter.
void PlayerRecord::Encode(std::span<std::uint8_t, kPlayerRecordLength> bytes) const {
  std::memcpy(bytes.data() + kNameAOffset, name_a.data(), kNameAWidth);
  std::memcpy(bytes.data() + kNameBOffset, name_b.data(), kNameBWidth);
  WriteInt16(bytes, kMailFileNoOffset, mail_file_no);
  std::memcpy(bytes.data() + kGameDataOffset, game_data.data(), kGameDataWidth);
  bytes[kKeepSlotsFlagOffset] = static_cast<std::uint8_t>(keep_slots_flag);
  WriteInt16(bytes, kIdleDaysOffset, idle_days);
}

PlayerRecordBytes PlayerRecord::Encode() const {
  PlayerRecordBytes bytes{};
  Encode(bytes);
  return bytes;
}

// Qualified because the member's own name hides the free function.
std::string PlayerRecord::MailFileName() const { return app::game::MailFileName(mail_file_no); }


// Only bytes 0 to 49 change: the mail number, keep-slots flag and idle days stay readable
// afterwards.
void StoredPlayerRecord::Blank() {
  auto* text = reinterpret_cast<char*>(bytes_.data());
  SetTextField({text + PlayerRecord::kNameAOffset, PlayerRecord::kNameAWidth}, "DELETED");
  SetTextField({text + PlayerRecord::kNameBOffset, PlayerRecord::kNameBWidth}, "DELETED");
}

std::string MailFileName(long mail_file_no) { return "m" + platform::IntegerToTrimmedText(mail_file_no) + ".dat"; }

// Padding overwrites what the field held before: "DELETED" in the 30-byte name leaves 23 spaces.
void SetTextField(std::span<char> field, std::string_view text) {
  const std::size_t kept = std::min(field.size(), text.size());
  std::copy_n(text.begin(), kept, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), ' ');
}

}  // namespace app::game
