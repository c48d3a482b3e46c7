// cfgtool.log on the file services of a real game directory: the line's
// form, the appends, the old log kept, and the pass the log records today,
// with the days told by a virtual wall clock.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game/run_log.h"
#include "platform/host/host.h"
#include "platform/testing/virtual_wall_clock.h"
#include "tests/app/game/game_directory.h"

namespace {

namespace fs = std::filesystem;

using app::game::RunEntry;
using app::game::RunLog;
using platform::LocalDateTime;

// The last field is the offset from UTC in minutes, so 60 is +01:00. The two stamps are five
// minutes and one second apart but carry different dates, which is what the tests about days
// depend on.
constexpr LocalDateTime kChristmasEve{2026, 12, 24, 23, 59, 59, 60};
constexpr LocalDateTime kChristmas{2026, 12, 25, 0, 5, 0, 60};

// Sets just the action and the outcome. Time, totals, status and message keep their defaults, so a
// recorded entry shows "-" for the totals, 0 for the status and an empty message, while Record
// supplies the time from the clock.
RunEntry Entry(std::string action, std::string outcome) {
  RunEntry entry;
  entry.action = std::move(action);
  entry.outcome = std::move(outcome);
  return entry;
}

TEST(RunLogTime, CarriesTheOffsetFromUtc) {
  // The minutes are split into hours and minutes behind a sign: 60 gives +01:00, and -210 is three
  // hours and thirty minutes, hence -03:30. A zero offset is written as +00:00, not as "Z".
  EXPECT_EQ(app::game::LogTime({2026, 12, 25, 0, 5, 0, 60}), "2026-12-25T00:05:00+01:00");
  EXPECT_EQ(app::game::LogTime({2026, 7, 1, 23, 0, 9, -210}), "2026-07-01T23:00:09-03:30");
  EXPECT_EQ(app::game::LogTime({2026, 1, 2, 3, 4, 5, 0}), "2026-01-02T03:04:05+00:00");
}

TEST(RunLogLine, ReadsBackWhatItWrites) {
  RunEntry entry = Entry("maintain", app::game::kOutcomePartlyDone);
  entry.time = "2026-12-25T00:05:00+01:00";
  entry.totals = app::game::PassTotals{.records_before = 12, .records_after = 11, .blanked = 2, .removed = 1,
                                       .mail_deleted = 3};
  entry.status = 1;
  // A tab separates the fields and a newline ends the entry, so either one inside a message would
  // break the line. Both are written as spaces, which means the message read back differs from the
  // one put in.
  entry.message = "MAIL/m2.dat: Permission denied\ttab\nnew line";
  const std::string line = app::game::LogLine(entry);
  EXPECT_EQ(line,
            "2026-12-25T00:05:00+01:00\tmaintain\tpartly done\tbefore=12 after=11 blanked=2 removed=1 mail_deleted=3"
            "\t1\tMAIL/m2.dat: Permission denied tab new line\n");
  // The parser takes a line without its newline, so the last character is cut off first.
  const std::optional<RunEntry> back = app::game::ParseLogLine(line.substr(0, line.size() - 1));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->time, entry.time);
  EXPECT_EQ(back->action, "maintain");
  EXPECT_EQ(back->outcome, "partly done");
  ASSERT_TRUE(back->totals);
  EXPECT_EQ(back->totals->records_before, 12);
  EXPECT_EQ(back->totals->records_after, 11);
  EXPECT_EQ(back->totals->blanked, 2);
  EXPECT_EQ(back->totals->removed, 1);
  EXPECT_EQ(back->totals->mail_deleted, 3);
  EXPECT_EQ(back->status, 1);
  EXPECT_EQ(back->message, "MAIL/m2.dat: Permission denied tab new line");
}

TEST(RunLogLine, RefusesWhatIsNoLine) {
  // After the empty and the shapeless line, each string departs from the form in one place: the
  // tab before the message is missing, the status is not a number, or the time lacks the "T" and
  // the colon in its offset. The last two keep their final tab, as an empty message is allowed.
  for (const char* line : {"", "garbage", "2026-12-25T00:05:00+01:00\tmaintain\tdone\t-\t0",
                           "2026-12-25T00:05:00+01:00\tmaintain\tdone\t-\tzero\t",
                           "2026-12-25 00:05:00 +0100\tmaintain\tdone\t-\t0\t"}) {
    EXPECT_FALSE(app::game::ParseLogLine(line)) << line;
  }
}

// Members are built in the order they are declared, so dir and clock must stand before log, which
// is constructed from both. Tests move the day with clock.Set on this same clock.
class RunLogFile : public ::testing::Test {
 protected:
  game_test::GameDirectory dir;
  platform::VirtualWallClock clock{kChristmasEve};
  RunLog log{platform::host::RealHost(), dir.Root().string(), clock};
};

TEST_F(RunLogFile, AppendsOneLinePerRun) {
  log.Record(Entry("node 3", app::game::kOutcomeDone));
  // Moving the clock between two records shows that the time is taken when Record runs, not when
  // the log is built.
  clock.Set(kChristmas);
  log.Record(Entry("backup", app::game::kOutcomeFailed));
  EXPECT_TRUE(log.Problems().empty());
  EXPECT_EQ(game_test::ReadFile(dir / "cfgtool.log"),
            "2026-12-24T23:59:59+01:00\tnode 3\tdone\t-\t0\t\n"
            "2026-12-25T00:05:00+01:00\tbackup\tfailed\t-\t0\t\n");
  const std::vector<RunEntry> entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].action, "backup");
}

TEST_F(RunLogFile, PastTheLimitTheLogBecomesTheOldOne) {
  const std::string line = "2026-12-20T00:05:00+01:00\tnode 1\tdone\t-\t0\t\n";
  std::string full;
  while (static_cast<std::int64_t>(full.size()) < app::game::kRunLogLimit) full += line;
  // The loop adds whole lines until the limit is reached, so this log is at or just past it and
  // its size is an exact multiple of one line. The count at the end of the test divides by that
  // length.
  game_test::WriteFile(dir / "cfgtool.log", full);
  game_test::WriteFile(dir / "cfgtool.old", "the one before\n");
  // Record finds the log full, moves it over the existing cfgtool.old, whose text is lost, and
  // starts a new cfgtool.log with its own line.
  log.Record(Entry("node 2", app::game::kOutcomeDone));
  EXPECT_EQ(game_test::ReadFile(dir / "cfgtool.old"), full);
  EXPECT_EQ(game_test::ReadFile(dir / "cfgtool.log"), "2026-12-24T23:59:59+01:00\tnode 2\tdone\t-\t0\t\n");
  // Below the limit nothing moves.
  log.Record(Entry("node 3", app::game::kOutcomeDone));
  EXPECT_EQ(game_test::ReadFile(dir / "cfgtool.old"), full);
  // Entries reads the old log as well as the current one: all the lines of full, plus node 2 and
  // node 3.
  EXPECT_EQ(log.Entries().size(), full.size() / line.size() + 2);
}

TEST_F(RunLogFile, ALogThatCannotBeWrittenIsAProblemNotAFailure) {
  // A directory with the log's name makes the append fail whatever the user's rights are. Record
  // must still return normally and leave the reason in Problems.
  fs::create_directory(dir / "cfgtool.log");
  log.Record(Entry("node 3", app::game::kOutcomeDone));
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_NE(log.Problems()[0].find("cfgtool.log not written"), std::string::npos) << log.Problems()[0];
}

TEST_F(RunLogFile, AFolderThatIsNoGameGetsNoLog) {
  // With neither DATA nor MAIL the folder does not count as a game. Record then writes nothing and
  // reports no problem either.
  fs::remove(dir / "DATA");
  fs::remove(dir / "MAIL");
  log.Record(Entry("/M", app::game::kOutcomeFailed));
  EXPECT_FALSE(fs::exists(dir / "cfgtool.log"));
  EXPECT_TRUE(log.Problems().empty());
}

// Which entries stop a second pass on their day, and which do not.
struct PassCase {
  const char* name;
  std::vector<RunEntry> entries;  // recorded on Christmas Eve, in order
  bool passed_that_day;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// RunLogFile already derives from Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class PassToday : public RunLogFile, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassToday, IsTheLastPassOfTheClocksDay) {
  for (const RunEntry& entry : GetParam().entries) log.Record(entry);
  EXPECT_EQ(log.PassToday().has_value(), GetParam().passed_that_day);
  clock.Set(kChristmas);  // one second later, the next day
  // The same log object gives a new answer once the clock has moved, so the day must be compared
  // at each call and not remembered.
  EXPECT_FALSE(log.PassToday()) << "a new day";
  EXPECT_TRUE(log.Problems().empty());
}

// Two things decide: the action must be a maintenance pass, however it was started, and the
// outcome must be "done" or "partly done". "failed" and "skipped" leave the day open. The last
// case has a newer entry of another kind, so looking at the final line alone would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Table, PassToday,
    ::testing::Values(
        PassCase{"no log", {}, false},
        PassCase{"the unattended run", {Entry("/M", "done")}, true},
        PassCase{"maintain", {Entry("maintain", "done")}, true},
        PassCase{"the menu rules", {Entry("maintain --menu-rules", "done")}, true},
        PassCase{"the menu's pass", {Entry("menu: daily maintenance", "done")}, true},
        PassCase{"a pass that failed after player.dat was in place", {Entry("/M", "partly done")}, true},
        PassCase{"a pass that failed and changed nothing", {Entry("maintain", "failed")}, false},
        PassCase{"a skipped pass", {Entry("/M", "skipped")}, false},
        PassCase{"other actions", {Entry("node 3", "done"), Entry("reset", "done"), Entry("backup", "done")}, false},
        PassCase{"a pass, then other actions", {Entry("/M", "done"), Entry("node 3", "done")}, true}),
    [](const auto& test) {
      std::string name;
      // GoogleTest refuses blanks and punctuation in a test name, so they become underscores: "the
      // menu's pass" turns into "the_menu_s_pass". The cast is needed because isalnum is undefined
      // for negative char values.
      for (char c : std::string(test.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// A week of nights by the clock: the pass of each day counts, a second one
// that day is stopped, whatever ran it; the next day runs again.
TEST_F(RunLogFile, AWeekOfNightsHasOnePassEach) {
  for (int day = 18; day <= 24; ++day) {
    clock.Set({2026, 12, day, 0, 5, 0, 60});
    // From the second day on the log already holds earlier passes, and none of them may count for
    // the new date.
    ASSERT_FALSE(log.PassToday()) << day;
    log.Record(Entry("/M", "done"));
    clock.Set({2026, 12, day, 0, 15, 0, 60});
    const std::optional<RunEntry> pass = log.PassToday();
    ASSERT_TRUE(pass) << day;
    EXPECT_EQ(pass->time, app::game::LogTime({2026, 12, day, 0, 5, 0, 60}));
    log.Record(Entry("maintain", "skipped"));
  }
  // Seven days with two entries each, one "done" and one "skipped".
  EXPECT_EQ(log.Entries().size(), 14u);
}

// Just after the log became cfgtool.old, the day's pass stands there.
TEST_F(RunLogFile, ThePassOfTheDayIsFoundInTheOldLog) {
  // The clock stands at 23:59:59 on the 24th, so the pass at 00:05 belongs to today. The current
  // log has just a node entry for that day, and the answer must come from the old file.
  game_test::WriteFile(dir / "cfgtool.old", "2026-12-24T00:05:00+01:00\t/M\tdone\t-\t0\t\n");
  game_test::WriteFile(dir / "cfgtool.log", "2026-12-24T09:00:00+01:00\tnode 1\tdone\t-\t0\t\n");
  EXPECT_TRUE(log.PassToday());
}

}  // namespace
