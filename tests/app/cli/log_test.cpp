// The game's log through the real binary: the line each run leaves, one pass
// a day however many runs try (a week of nights, told by moving the log's
// dates back a day each night), lines of runs at once never mixed, a log
// that cannot be written, and the log command.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game/run_log.h"
#include "tests/app/cli/cli_harness.h"
#include "tests/support/child_process.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using app::game::RunEntry;

std::vector<RunEntry> Entries(const std::string& text) {
  std::vector<RunEntry> entries;
  for (const std::string& line : Lines(text)) {
    std::optional<RunEntry> entry = app::game::ParseLogLine(line);
    EXPECT_TRUE(entry) << "not a line of the log: " << line;
    if (entry) entries.push_back(*entry);
  }
  return entries;
}

std::vector<RunEntry> LogOf(const Game& game) {
  return game.Exists("cfgtool.log") ? Entries(game.Read("cfgtool.log")) : std::vector<RunEntry>{};
}

// Every date of the log one day earlier: for the next run, the night before
// was yesterday.
void MoveTheLogBackADay(const Game& game) {
  using namespace std::chrono;
  std::string moved;
  for (std::string line : Lines(game.Read("cfgtool.log"))) {
    const year_month_day date{year{std::stoi(line.substr(0, 4))}, month{unsigned(std::stoi(line.substr(5, 2)))},
                              day{unsigned(std::stoi(line.substr(8, 2)))}};
    const year_month_day before{sys_days{date} - days{1}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(before.year()), unsigned(before.month()),
                  unsigned(before.day()));
    moved += line.replace(0, 10, text) + "\n";
  }
  game.Write("cfgtool.log", moved);
}

bool SameDay(const std::vector<RunEntry>& entries) {
  for (const RunEntry& entry : entries)
    if (entry.time.substr(0, 10) != entries.front().time.substr(0, 10)) return false;
  return true;
}

// Seven nights, each with both nightly recipes of old and a run by hand: the
// first run of the night ages the players by one day, the others are skipped
// and say so; idle players go after 14 nights, not 7. (/M runs first on the
// first night only: its pass waits a second for each of its two messages.)
TEST(OnePassADay, AWeekOfNightsAgesEveryPlayerByOneDayANight) {
  Game game({{1, 0}, {2, 10}});
  for (int night = 1; night <= 7; ++night) {
    const Result first = game.Configtool({night == 1 ? "/M" : "maintain"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find(night == 1 ? "Maintenance complete..." : "Records before:"), std::string::npos)
        << first.out;
    const Result second = game.Configtool({"maintain", "--wait", "600"});
    ASSERT_EQ(second.status, 0) << second.err;
    const Result third = game.Configtool({"/M"});
    ASSERT_EQ(third.status, 0) << third.err;
    const std::vector<RunEntry> log = LogOf(game);
    ASSERT_EQ(log.size(), 3u * night);
    const std::vector<RunEntry> tonight(log.end() - 3, log.end());
    if (!SameDay(tonight)) GTEST_SKIP() << "midnight came between the runs of one night";
    EXPECT_EQ(tonight[0].outcome, "done");
    EXPECT_EQ(tonight[1].outcome, "skipped");
    EXPECT_EQ(tonight[2].outcome, "skipped");
    EXPECT_EQ(second.out.rfind("Skipped: the daily maintenance already ran today (", 0), 0u) << second.out;
    EXPECT_NE(third.out.find("Daily Maintenance already done today at "), std::string::npos) << third.out;
    EXPECT_EQ(third.out.find("Maintenance complete..."), std::string::npos) << third.out;
    const std::int16_t aged = static_cast<std::int16_t>(night);
    const std::vector<game_test::Player> expected =
        night < 4 ? std::vector<game_test::Player>{{1, aged}, {2, static_cast<std::int16_t>(10 + night)}}
                  : std::vector<game_test::Player>{{1, aged}};
    ASSERT_EQ(game.Read("player.dat"), game_test::Bytes(expected)) << "night " << night;
    MoveTheLogBackADay(game);
  }
}

TEST(OnePassADay, AgainAndTheMenuRulesByHand) {
  Game game({{1, 0}});
  ASSERT_EQ(game.Configtool({"maintain"}).status, 0);
  const Result again = game.Configtool({"maintain", "--again", "--json"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(nlohmann::json::parse(again.out)["totals"]["records_after"], 1);
  const Result skipped = game.Configtool({"maintain", "--menu-rules", "--json"});
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  const nlohmann::json document = nlohmann::json::parse(skipped.out);
  EXPECT_EQ(document["players"], nlohmann::json::array());
  EXPECT_EQ(document["skipped"]["action"], "maintain");
  EXPECT_FALSE(document.contains("totals"));
  // A dry run changes nothing and is no pass: never skipped, never logged.
  EXPECT_EQ(game.Configtool({"maintain", "--dry-run"}).status, 0);
  const std::vector<RunEntry> log = LogOf(game);
  ASSERT_EQ(log.size(), 3u);
  if (!SameDay(log)) GTEST_SKIP() << "midnight came between the runs";
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 2}}));
}

TEST(OnePassADay, QuietPrintsNothingButAFailure) {
  Game game({{1, 0}});
  Result run = game.Configtool({"maintain", "--quiet"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  run = game.Configtool({"maintain", "--quiet"});  // skipped
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  fs::remove(game / "player.dat");
  fs::create_directory(game / "player.dat");
  run = game.Configtool({"maintain", "--quiet", "--again"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("player.dat"), std::string::npos) << run.err;
  EXPECT_EQ(game.Configtool({"maintain", "--quiet", "--json"}).status, 2);
}

TEST(RunLogLines, SayWhatEachRunDidAndUsageErrorsLeaveNone) {
  Game game({{1, 0}, {2, 20}});
  ASSERT_EQ(game.Configtool({"reset"}).status, 2);  // no --yes: nothing tried
  ASSERT_EQ(game.Configtool({"players"}).status, 0);  // reads only
  EXPECT_FALSE(game.Exists("cfgtool.log"));
  ASSERT_EQ(game.Configtool({"maintain"}).status, 0);
  ASSERT_EQ(game.Configtool({"node", "3", "--drop-file", "C:\\DOOR.SYS", "--bbs-name", "Pit", "--sysop-first", "Ann",
                             "--sysop-last", "Lee"}).status, 0);
  const int check_status = game.Configtool({"check", "--fix"}).status;
  fs::create_directory(game / "BACKUPS");
  fs::remove(game / "player.dat");
  fs::create_directory(game / "player.dat");
  ASSERT_EQ(game.Configtool({"maintain", "--again"}).status, 1);
  const std::vector<RunEntry> log = LogOf(game);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].action, "maintain");
  EXPECT_EQ(log[0].outcome, "done");
  ASSERT_TRUE(log[0].totals);
  EXPECT_EQ(log[0].totals->records_before, 2);
  EXPECT_EQ(log[0].totals->records_after, 1);
  EXPECT_EQ(log[0].totals->removed, 1);
  EXPECT_EQ(log[1].action, "node 3");
  EXPECT_EQ(log[2].action, "check --fix");
  EXPECT_EQ(log[2].status, check_status);
  EXPECT_EQ(log[3].outcome, "failed");
  EXPECT_EQ(log[3].status, 1);
  EXPECT_NE(log[3].message.find("player.dat"), std::string::npos) << log[3].message;
  // Local time with its offset from UTC.
  EXPECT_TRUE(log[0].time[19] == '+' || log[0].time[19] == '-') << log[0].time;
}

TEST(RunLogLines, ALogThatCannotBeWrittenNeverFailsTheAction) {
  Game game({{1, 0}});
  fs::create_directory(game / "cfgtool.log");
  const Result run = game.Configtool({"maintain"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("configtool: cfgtool.log not written"), std::string::npos) << run.err;
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}}));
  // No log, no guard: the next pass runs.
  EXPECT_EQ(game.Configtool({"maintain"}).status, 0);
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 2}}));
}

// Many runs at once, the log nearly full so that it is renewed among them:
// every line whole, none lost, and no run with a word on its standard error
// (where a line the log could not take would be reported).
TEST(RunLogLines, RunsAtOnceNeverMixTheirLines) {
  Game game;
  const Folder errors;  // each run's standard error, shown where it fails
  const std::string line = "2026-12-20T00:05:00+01:00\tnode 1\tdone\t-\t0\t\n";
  std::string nearly_full;
  while (static_cast<std::int64_t>(nearly_full.size() + 4 * line.size()) < app::game::kRunLogLimit) nearly_full += line;
  game.Write("cfgtool.log", nearly_full);
  constexpr int kNodes = 8, kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<test_support::ChildProcess>> runs;
    const auto error_file = [&](int node) { return errors.Path() + "/node" + std::to_string(node) + ".err"; };
    for (int node = 1; node <= kNodes; ++node) {
      runs.push_back(std::make_unique<test_support::ChildProcess>(
          CONFIGTOOL_BINARY,
          std::vector<std::string>{"node", std::to_string(node), "--drop-file", "C:\\DOOR.SYS", "--bbs-name", "Pit",
                                   "--sysop-first", "Ann", "--sysop-last", "Lee"},
          game.Path(), test_support::ChildProcess::Output::kErrorToFile, error_file(node)));
    }
    for (int node = 1; node <= kNodes; ++node) {
      const int status = runs[node - 1]->Wait();
      std::ifstream in(error_file(node), std::ios::binary);
      const std::string error((std::istreambuf_iterator<char>(in)), {});
      ASSERT_EQ(status, 0) << "round " << round << ", node " << node << ": " << error;
      EXPECT_EQ(error, "") << "round " << round << ", node " << node;
    }
  }
  ASSERT_TRUE(game.Exists("cfgtool.old"));
  const std::vector<RunEntry> entries = Entries(game.Read("cfgtool.old") + game.Read("cfgtool.log"));
  ASSERT_EQ(entries.size(), nearly_full.size() / line.size() + kNodes * kRounds);
  std::map<std::string, int> runs_per_node;
  for (std::size_t i = nearly_full.size() / line.size(); i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].outcome, "done");
    ++runs_per_node[entries[i].action];
  }
  for (int node = 1; node <= kNodes; ++node) EXPECT_EQ(runs_per_node["node " + std::to_string(node)], kRounds);
  EXPECT_LT(fs::file_size(game / "cfgtool.log"), static_cast<std::uintmax_t>(app::game::kRunLogLimit));
}

TEST(LogCommand, ShowsTheRunsSinceADay) {
  Game game({{1, 0}});
  game.Write("cfgtool.old", "2026-12-20T00:05:00+01:00\t/M\tdone\tbefore=1 after=1 blanked=0 removed=0 "
                            "mail_deleted=0\t0\t\n");
  game.Write("cfgtool.log", "2026-12-21T00:05:00+01:00\t/M\tfailed\t-\t75\tplayer.dat: Permission denied\n"
                            "2026-12-22T00:05:00+01:00\tnode 2\tdone\t-\t0\t\n");
  Result run = game.Configtool({"log"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "2026-12-20T00:05:00+01:00  /M: done (records 1 -> 1, blanked 0, removed 0, mail deleted 0), exit 0\n"
            "2026-12-21T00:05:00+01:00  /M: failed, exit 75: player.dat: Permission denied\n"
            "2026-12-22T00:05:00+01:00  node 2: done, exit 0\n");
  run = game.Configtool({"log", "--since", "2026-12-21", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);
  ASSERT_EQ(document["entries"].size(), 2u);
  EXPECT_EQ(document["entries"][0]["status"], 75);
  EXPECT_EQ(document["entries"][0]["counts"], nullptr);
  EXPECT_EQ(document["entries"][1]["action"], "node 2");
  EXPECT_EQ(game.Configtool({"log", "--since", "2027-01-01"}).out, "");
  EXPECT_EQ(game.Configtool({"log", "--since", "21.12.2026"}).status, 2);
  // The log command reads only: it adds no line.
  EXPECT_EQ(Lines(game.Read("cfgtool.log")).size(), 2u);
}

}  // namespace
}  // namespace cli_test
