// The real binary under a file-size limit (ulimit -f, set by the shell that
// starts it): a write beyond it fails the step as a full disk does, with
// nothing changed, where the system would kill the run with SIGXFSZ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

struct LimitCase {
  const char* name;
  std::vector<std::string> words;  // after -C <game>
  int blocks;                      // ulimit -f, in KiB
  const char* said;                // in the report, on standard output or error
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public ::testing::TestWithParam<LimitCase> {};

// A game whose player.dat (2460 bytes, 1968 after the pass) is beyond the
// limit: the step fails as on a full disk, and no byte of the game changes,
// maint.tmp and the reset's new umn.dat gone again.
TEST_P(FileSizeLimit, FailsAsAFullDiskWithNothingChanged) {
  const LimitCase& c = GetParam();
  std::vector<game_test::Player> players;
  for (std::int16_t i = 1; i <= 20; ++i) players.push_back({i, static_cast<std::int16_t>(i % 5 == 0 ? 30 : 1)});
  Game game(players);
  for (const auto& p : players) game.WriteMail(p.mail_file_no);
  game.Write("DATA/dh.dat", "history");
  game.Write("DATA/umn.dat", " 7 \r\n");
  const Tree before = game.Picture();

  const Result run = game.ConfigtoolUnder(
      {"/bin/sh", "-c", "ulimit -f " + std::to_string(c.blocks) + " && exec \"$0\" \"$@\""}, c.words);

  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
  EXPECT_FALSE(game.Exists("maint.tmp"));
  EXPECT_EQ(game.Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileSizeLimit,
    ::testing::Values(
        LimitCase{"/M, maint.tmp stopped after its first KiB", {"/M"}, 1, "Disk full in module CONFIG"},
        LimitCase{"/M, maint.tmp not written at all", {"/M"}, 0, "Disk full in module CONFIG"},
        LimitCase{"menu rules pass", {"maintain", "--menu-rules"}, 1, "maint.tmp: Disk full"},
        LimitCase{"reset, its new umn.dat not written", {"reset", "--yes"}, 0, "DATA/umn.dat: Disk full"}));

}  // namespace
}  // namespace cli_test
