// maintain --wait: a game node that holds a file is waited for on the
// command's clock (a virtual one here), and the run's report comes once.
#include <gtest/gtest.h>

#include <memory>

#include "app/cli/command_line_options.h"
#include "app/cli/run_command.h"
#include "platform/files/file_services.h"
#include "platform/core/text_output.h"
#include "platform/core/wall_clock.h"
#include "tests/app/cli/cli_harness.h"
#include "node_process.h"  // the system's own, tests/support/<system>/

namespace cli_test {
namespace {

using std::chrono::milliseconds;

// Waits no real time; after `release_after` sleeps the node lets go.
class NodeReleasingClock : public platform::WallClock {
 public:
  platform::LocalDateTime Now() override { return {}; }
  void Sleep(milliseconds duration) override {
    slept += duration;
    if (++sleeps == release_after && node) node->Release();
  }
  files_test::NodeProcess* node = nullptr;
  int release_after = 0;  // 0: never
  int sleeps = 0;
  milliseconds slept{0};
};

struct WaitCase {
  int wait_seconds;
  int release_after;  // sleeps until the node lets go (0: it never does)
  int status;
  int sleeps;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << "--wait " << c.wait_seconds << ", released after " << c.release_after << " sleeps";
}

class Wait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Wait, ForANodeThatHoldsThePlayerFile) {
  const WaitCase& c = GetParam();
  Game game({{1, 0}, {2, 20}});
  const std::string before = game.Read("player.dat");
  files_test::NodeProcess node(NODE_STANDIN, game / "player.dat", "ordinary");
  ASSERT_EQ(node.Answer(), "locked");
  NodeReleasingClock clock;
  clock.node = &node;
  clock.release_after = c.release_after;

  platform::FileServices files(platform::host::RealHost(), game.Path());
  platform::StringOutput out, err;
  app::cli::CommandContext context{files, out, err, platform::GlyphEncoding::kUtf8, clock, "/"};
  const std::string wait = std::to_string(c.wait_seconds);
  const char* words[] = {"configtool", "maintain", "--wait", wait.c_str()};
  const app::cli::CommandLine line = app::cli::ParseCommandLine(4, words);
  ASSERT_EQ(line.invocation, app::cli::Invocation::kCommand) << line.text;
  EXPECT_EQ(app::cli::RunCommand(*line.command, context), c.status) << err.Text();
  EXPECT_EQ(clock.sleeps, c.sleeps);
  EXPECT_LE(clock.slept, milliseconds(1000 * c.wait_seconds));
  if (c.status == 0) {
    EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}}));
    // The removed player's line, once, though the first attempt was refused.
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = out.Text().find("\nremoved ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << out.Text();
  } else {
    EXPECT_EQ(game.Read("player.dat"), before);
    EXPECT_EQ(err.Text(), "configtool: player.dat: held by a game node; nothing was changed, try again later\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Wait,
                         ::testing::Values(WaitCase{0, 0, 75, 0}, WaitCase{1, 0, 75, 4}, WaitCase{5, 1, 0, 1},
                                           WaitCase{5, 3, 0, 3}));

}  // namespace
}  // namespace cli_test
