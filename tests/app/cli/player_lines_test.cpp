// The columns of a player's line: a name of printable bytes fills its
// column as it is stored, any other byte anywhere in it is escaped and the
// columns after it move over by what the escape adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli/player_lines.h"

namespace {

using app::game::PassOutcome;
using app::game::PlayerRecord;
using platform::GlyphEncoding;

template <std::size_t kWidth>
void StoreName(std::array<char, kWidth>& field, const std::string& name) {
  field.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), kWidth), field.begin());
}

struct LineCase {
  std::string name_a, name_b;
  std::string columns;  // record number to idle days
};

class PlayerLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PlayerLines, ShowTheNamesInTheirColumns) {
  PlayerRecord record;
  StoreName(record.name_a, GetParam().name_a);
  StoreName(record.name_b, GetParam().name_b);
  record.mail_file_no = 12;
  record.idle_days = 3;
  const app::game::PlayerRecordBytes bytes = record.Encode();
  app::cli::PlayerLines lines(GlyphEncoding::kUtf8);
  char line[app::cli::kLongestPlayerLine];
  const std::string players(line, lines.PutPlayerLine(line, 42, bytes, PassOutcome::kStays, PassOutcome::kRemoved));
  const std::string removed(line, lines.PutRemovedPlayerLine(line, 42, bytes, PassOutcome::kRemoved));
  EXPECT_EQ(players, GetParam().columns + "  no    stays      removed\n");
  EXPECT_EQ(removed, "removed " + GetParam().columns + "\n");
}

// Escapes sit in the first, a middle and the last of the bytes checked
// together; the widths are name A 30, name B 20.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerLines,
    ::testing::Values(
        LineCase{"Plain Name", "Pn",
                 "     42  Plain Name                      Pn                    m12.dat         3"},
        LineCase{"abcdefghijklmnopqrstuvwxyz012~", "ABCDEFGHIJKLMNOPQRS~",
                 "     42  abcdefghijklmnopqrstuvwxyz012~  ABCDEFGHIJKLMNOPQRS~  m12.dat         3"},
        LineCase{"abcdefghijklmnopqrstuvwxyz012\x7f", "ABCDEFGHIJKLMNOPQRS\x1f",
                 "     42  abcdefghijklmnopqrstuvwxyz012\\x7f  ABCDEFGHIJKLMNOPQRS\\x1f  m12.dat         3"},
        LineCase{"\x1b[2J", std::string("a\0b", 3),
                 "     42  \\x1b[2J                         a\\x00b                m12.dat         3"},
        LineCase{"Twelve chars\x82 ok", "Twelve chars\x9b",
                 "     42  Twelve chars\u00e9 ok                Twelve chars\u00a2         m12.dat         3"}));

namespace columns {

using app::cli::PlayerLines;

// The columns as the report's header lays them out, for printable names.
std::string Expected(long long number, const char* name_a, const char* name_b, int mail, int idle, bool keeps,
                     const char* menu, const char* unattended) {
  char mail_file[16], line[256];
  std::snprintf(mail_file, sizeof mail_file, "m%d.dat", mail);
  std::snprintf(line, sizeof line, "%7lld  %-30s  %-20s  %-11s%6d  %-4s  %-9s  %s\n", number, name_a, name_b, mail_file,
                idle, keeps ? "yes" : "no", menu, unattended);
  return line;
}

app::game::PlayerRecordBytes Record(const char* name_a, const char* name_b, std::int16_t mail, std::int16_t idle,
                              char flag) {
  PlayerRecord record;
  StoreName(record.name_a, name_a);
  StoreName(record.name_b, name_b);
  record.mail_file_no = mail;
  record.idle_days = idle;
  record.keep_slots_flag = flag;
  return record.Encode();
}

struct NumberCase {
  long long number;
  std::int16_t mail, idle;
  char flag;
  PassOutcome menu, unattended;
};

class NumberColumns : public ::testing::TestWithParam<NumberCase> {};

// Every column holds the extremes of its field in its own width.
TEST_P(NumberColumns, HoldTheirFieldsExtremes) {
  const NumberCase& c = GetParam();
  PlayerLines lines(GlyphEncoding::kUtf8);
  char line[app::cli::kLongestPlayerLine];
  const std::string written(
      line, lines.PutPlayerLine(line, c.number, Record("Ann", "Bo", c.mail, c.idle, c.flag), c.menu, c.unattended));
  EXPECT_EQ(written, Expected(c.number, "Ann", "Bo", c.mail, c.idle, c.flag == 'Y', app::game::OutcomeName(c.menu),
                              app::game::OutcomeName(c.unattended)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberColumns,
    ::testing::Values(NumberCase{1, 0, 0, 'N', PassOutcome::kStays, PassOutcome::kStays},
                      NumberCase{9, 9, 9, 'Y', PassOutcome::kBlanked, PassOutcome::kStays},
                      NumberCase{10, 10, 10, 'y', PassOutcome::kRemoved, PassOutcome::kRemoved},
                      NumberCase{99, 99, 99, 'N', PassOutcome::kStays, PassOutcome::kBlanked},
                      NumberCase{100, 100, 100, 'N', PassOutcome::kRemoved, PassOutcome::kStays},
                      NumberCase{9999999, 9999, -1, 'Y', PassOutcome::kBlanked, PassOutcome::kBlanked},
                      NumberCase{10000000, 10000, -9, ' ', PassOutcome::kStays, PassOutcome::kRemoved},
                      NumberCase{123456789012, 32767, 32767, 'N', PassOutcome::kStays, PassOutcome::kStays},
                      NumberCase{1, -1, -32768, 'N', PassOutcome::kStays, PassOutcome::kStays},
                      NumberCase{1, -32768, -10000, 'N', PassOutcome::kStays, PassOutcome::kStays},
                      NumberCase{1, -9999, 1000, 'N', PassOutcome::kStays, PassOutcome::kStays}));

// The lines of a report one after the other: numbered one up across every
// carry and into an eighth digit, and with gaps, as a pass's removed players
// are numbered, or back down.
TEST(NumberColumn, FollowsEveryNumberInTurn) {
  std::vector<long long> numbers;
  for (long long n = 1; n <= 1100; ++n) numbers.push_back(n);
  for (long long n = 9'999'990; n <= 10'000'010; ++n) numbers.push_back(n);
  for (long long n : {3LL, 7LL, 8LL, 100LL, 99LL, 1000000LL, 999999LL, 1000000LL, 1000001LL}) numbers.push_back(n);
  PlayerLines lines(GlyphEncoding::kUtf8);
  const app::game::PlayerRecordBytes record = Record("Ann", "Bo", 1, 2, 'N');
  char line[app::cli::kLongestPlayerLine];
  for (long long n : numbers) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%7lld  Ann ", n);
    const std::string players(line, lines.PutPlayerLine(line, n, record, PassOutcome::kStays, PassOutcome::kStays));
    ASSERT_EQ(players.substr(0, std::strlen(expected)), expected) << n;
    const std::string removed(line, lines.PutRemovedPlayerLine(line, n, record, PassOutcome::kRemoved));
    ASSERT_EQ(removed.substr(0, 8 + std::strlen(expected)), std::string("removed ") + expected) << n;
  }
}

}  // namespace columns

}  // namespace
