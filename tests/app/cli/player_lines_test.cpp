// The columns of a player's line: a name of printable bytes fills its
// column as it is stored, any other byte anywhere in it is escaped and the
// columns after it move over by what the escape adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/cli/player_lines.h"

namespace {

using app::PassOutcome;
using app::PlayerRecord;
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
  const app::PlayerRecordBytes bytes = record.Encode();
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

}  // namespace
