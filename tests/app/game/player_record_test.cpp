/*
 * Pins the 123-byte player record in two forms: PlayerRecord, decoded into fields and encoded
 * back, and StoredPlayerRecord, which works directly on the bytes it is given. Most tests start
 * from bytes that count upwards, so a value names its own offset. Tests that use both forms check
 * that they agree on the same bytes.
 */
#include "app/game/player_record.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using app::game::PlayerRecord;
using app::game::PlayerRecordBytes;

// A record whose every byte differs from its neighbours, so a field read from
// the wrong offset or written over a neighbour shows.
PlayerRecordBytes CountingBytes() {
  PlayerRecordBytes bytes{};
  // Offset n holds n + 1, so the values run from 1 to 123 and fit a byte without repeating.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

TEST(PlayerRecordLayout, FieldsSitAtTheirOffsetsLittleEndian) {
  PlayerRecordBytes bytes = CountingBytes();
  bytes[50] = 0xFD;  // mail_file_no = -3
  bytes[51] = 0xFF;
  bytes[120] = 'Y';
  bytes[121] = 0x34;  // idle_days = 0x1234
  bytes[122] = 0x12;
  const PlayerRecord r = PlayerRecord::Decode(bytes);
  // The expected values are offsets plus one: name_a fills bytes 0 to 29, name_b 30 to 49 and
  // game_data 52 to 119.
  EXPECT_EQ(static_cast<std::uint8_t>(r.name_a.front()), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(r.name_a.back()), 30);
  EXPECT_EQ(static_cast<std::uint8_t>(r.name_b.front()), 31);
  EXPECT_EQ(static_cast<std::uint8_t>(r.name_b.back()), 50);
  EXPECT_EQ(r.mail_file_no, -3);
  EXPECT_EQ(r.game_data.front(), 53);
  EXPECT_EQ(r.game_data.back(), 120);
  EXPECT_TRUE(r.KeepsSlots());
  EXPECT_EQ(r.idle_days, 0x1234);
  EXPECT_EQ(r.Encode(), bytes) << "every byte goes back where it came from";
}

TEST(StoredPlayerRecord, BlankPadsBothNamesWithSpacesAndLeavesTheRest) {
  const PlayerRecordBytes before = CountingBytes();
  PlayerRecordBytes after = before;
  // Blank writes through to the array, so the temporary object may vanish at once and the change
  // remains in after.
  app::game::StoredPlayerRecord(after).Blank();
  EXPECT_EQ(std::string(after.begin(), after.begin() + 30), "DELETED" + std::string(23, ' '));
  EXPECT_EQ(std::string(after.begin() + 30, after.begin() + 50), "DELETED" + std::string(13, ' '));
  EXPECT_TRUE(std::equal(after.begin() + 50, after.end(), before.begin() + 50));
}

TEST(StoredPlayerRecord, ReadsTheFieldsWhereDecodeDoes) {
  PlayerRecordBytes bytes = CountingBytes();
  bytes[50] = 0xFD;  // -3
  bytes[51] = 0xFF;
  const PlayerRecord decoded = PlayerRecord::Decode(bytes);
  const app::game::StoredPlayerRecord stored(bytes);
  EXPECT_EQ(stored.MailFileNo(), -3);
  EXPECT_EQ(stored.IdleDays(), decoded.idle_days);
  EXPECT_EQ(stored.KeepsSlots(), decoded.KeepsSlots());
}

TEST(PlayerRecordLayout, LongTextIsCutToTheFieldWidth) {
  PlayerRecord r;
  // 26 letters go into 20 bytes; the last six are dropped and must not spill into the next field.
  app::game::SetTextField(r.name_b, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(app::game::TextField(r.name_b), "ABCDEFGHIJKLMNOPQRST");
}

TEST(PlayerRecordLayout, OnlyUpperCaseYKeepsSlots) {
  for (const char flag : {'Y', 'y', 'N', ' '}) {
    PlayerRecord r;
    r.keep_slots_flag = flag;
    EXPECT_EQ(r.KeepsSlots(), flag == 'Y') << flag;
    PlayerRecordBytes bytes = r.Encode();
    EXPECT_EQ(app::game::StoredPlayerRecord(bytes).KeepsSlots(), flag == 'Y') << flag;
  }
}

// Starting at 32766, the days reach 32767 and then wrap to -32768, stored as 0x8000 with the low
// byte first. Another day gives -32767, so aging goes on after the wrap.
TEST(StoredPlayerRecord, IdleDaysWrapInTheStoredTwoBytes) {
  PlayerRecord r;
  r.idle_days = 32766;
  PlayerRecordBytes bytes = r.Encode();
  app::game::StoredPlayerRecord stored(bytes);
  stored.AgeOneDay();
  EXPECT_EQ(stored.IdleDays(), 32767);
  stored.AgeOneDay();
  EXPECT_EQ(stored.IdleDays(), -32768);
  EXPECT_EQ(bytes[121], 0x00);
  EXPECT_EQ(bytes[122], 0x80);
  stored.AgeOneDay();
  EXPECT_EQ(PlayerRecord::Decode(bytes).idle_days, -32767);
}

TEST(PlayerRecordLayout, MailFileNameUsesTheSignedNumberWithoutBlank) {
  PlayerRecord r;
  r.mail_file_no = 7;
  EXPECT_EQ(r.MailFileName(), "m7.dat");
  r.mail_file_no = -3;
  EXPECT_EQ(r.MailFileName(), "m-3.dat");
  // The lowest 16-bit number, whose positive counterpart does not fit 16 bits, so a name built by
  // negating in that width would go wrong.
  r.mail_file_no = -32768;
  EXPECT_EQ(r.MailFileName(), "m-32768.dat");
}

}  // namespace
