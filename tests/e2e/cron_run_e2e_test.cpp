// The binary as cron starts it, in a game directory that others can write: a
// FIFO under player.dat must not keep "/M" waiting night after night, and
// closed standard streams must not become the game's files. Each run is cut
// off by timeout(1), so a run that waits fails the test instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/tmux_harness.h"
#include "tests/app/game/game_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTimeLimit = "20";  // seconds; the run takes about one

// A game directory with players: /M keeps the first two, a day older, and
// drops the third (idle for three weeks).
void LayOutGame(const std::string& directory) {
  fs::create_directory(fs::path(directory) / "DATA");
  fs::create_directory(fs::path(directory) / "MAIL");
  game_test::WriteFile(fs::path(directory) / "player.dat", game_test::Bytes({{1, 0}, {2, 6}, {3, 20}}));
}

const std::string kMaintainedPlayers = game_test::Bytes({{1, 1}, {2, 7}});

e2e::ProcessResult RunUnattended(const std::string& directory, const std::string& redirections = "") {
  return e2e::RunProcess({"timeout", "-s", "KILL", kTimeLimit, "/bin/sh", "-c", "exec \"$0\" /M " + redirections,
                          CONFIGTOOL_BINARY},
                         "", directory);
}

TEST(CronRun, FifoUnderPlayerDatFailsAtOnceNamingIt) {
  e2e::TemporaryDirectory directory("fifo");
  LayOutGame(directory.Path());
  fs::remove(fs::path(directory.Path()) / "player.dat");
  ASSERT_EQ(::mkfifo((fs::path(directory.Path()) / "player.dat").c_str(), 0444), 0);
  const e2e::ProcessResult result = RunUnattended(directory.Path());
  EXPECT_EQ(result.status, 1) << "137: the run waited on the FIFO until it was killed";
  EXPECT_NE(result.output.find("Not a regular file: player.dat in module "), std::string::npos) << result.output;
}

struct ClosedCase {
  const char* redirections;
  bool fails;  // maint.tmp is a directory: the pass fails while it holds player.dat
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
  *os << '"' << c.redirections << '"' << (c.fails ? ", failing" : "");
}

class ClosedStreams : public ::testing::TestWithParam<ClosedCase> {};

// Whatever is closed, what the run writes goes nowhere, never into the game's
// files: player.dat holds records only, the new ones or (after a failure) the
// old ones.
TEST_P(ClosedStreams, NeverBecomeTheGamesFiles) {
  const ClosedCase& c = GetParam();
  e2e::TemporaryDirectory directory("closed");
  LayOutGame(directory.Path());
  if (c.fails) fs::create_directory(fs::path(directory.Path()) / "maint.tmp");
  const std::string before = directory.Read("player.dat");
  const e2e::ProcessResult result = RunUnattended(directory.Path(), c.redirections);
  EXPECT_EQ(result.status, c.fails ? 1 : 0);
  EXPECT_EQ(directory.Read("player.dat"), c.fails ? before : kMaintainedPlayers);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedStreams,
                         ::testing::Values(ClosedCase{">&-", false}, ClosedCase{">&-", true},
                                           ClosedCase{"<&- >&- 2>&-", false}, ClosedCase{"<&- >&- 2>&-", true},
                                           ClosedCase{"<&-", true}, ClosedCase{"2>&-", true}));

}  // namespace
