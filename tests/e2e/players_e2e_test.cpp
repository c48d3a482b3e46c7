// `players` in a terminal of 80 columns: the table is fitted, so no line
// wraps; --wide, and the same run into a pipe, give the full table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/cli/player_lines.h"
#include "tests/app/game/game_directory.h"
#include "tests/e2e/tmux_harness.h"

namespace {

// The lines on the terminal as they were written: tmux joins the rows that a
// line wrapped onto (-J), so a line longer than a row is one line here.
std::vector<std::string> WrittenLines(e2e::TmuxTerminal& terminal) {
  std::istringstream capture(terminal.Tmux({"capture-pane", "-p", "-J"}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(capture, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The columns of the longest line: one per character of its UTF-8.
std::size_t LongestLine(const std::vector<std::string>& lines) {
  std::size_t longest = 0;
  for (const std::string& line : lines) {
    const auto columns = static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    longest = std::max(longest, columns);
  }
  return longest;
}

class PlayersInATerminal : public ::testing::Test {
 protected:
  PlayersInATerminal() {
    directory.MakeGameDirectory();
    game_test::WriteFile(std::filesystem::path(directory.Path()) / "player.dat",
                         game_test::Bytes({{1, 0}, {2, 6}, {3, 20}}));
  }
  e2e::TemporaryDirectory directory{"players"};
  e2e::TmuxTerminal terminal{directory.Path(), 80, 25};
};

TEST_F(PlayersInATerminal, FitsEightyColumnsWithoutAWrappedLine) {
  ASSERT_EQ(e2e::RunInTerminal(terminal, directory, std::string(CONFIGTOOL_BINARY) + " players"), "0\n");
  const std::vector<std::string> lines = WrittenLines(terminal);
  const std::string shown = ::testing::PrintToString(lines);
  EXPECT_LE(LongestLine(lines), 80u) << shown;
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "      3  Player 3                  NickNickNickNick\xc2\xbb      20  removed    removed"),
            lines.end())
      << shown;
}

TEST_F(PlayersInATerminal, WideAndAPipeGiveTheFullTable) {
  ASSERT_EQ(e2e::RunInTerminal(terminal, directory, std::string(CONFIGTOOL_BINARY) + " players --wide"), "0\n");
  const std::vector<std::string> lines = WrittenLines(terminal);
  const std::string header(app::cli::kPlayersHeader.substr(0, app::cli::kPlayersHeader.size() - 1));
  EXPECT_NE(std::find(lines.begin(), lines.end(), header), lines.end()) << ::testing::PrintToString(lines);
  EXPECT_EQ(LongestLine(lines), header.size());

  ASSERT_EQ(e2e::RunInTerminal(terminal, directory, std::string(CONFIGTOOL_BINARY) + " players | cat > piped"), "0\n");
  const std::string piped = directory.Read("piped");
  EXPECT_EQ(piped.substr(0, app::cli::kPlayersHeader.size()), app::cli::kPlayersHeader) << piped;
}

}  // namespace
