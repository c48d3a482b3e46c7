// The real binary at its commit: a signal that comes at the pass's rename, at
// the reset's first delete or at the restore's first rename waits until the
// step is done and reported, then ends the run. The signal is sent by
// strace at the system call itself.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

// Two stay, two go by either rule; each with mail.
const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 5}, {3, 20}, {4, 40}};

void WriteGame(const Game& game, const std::vector<game_test::Player>& players) {
  for (const auto& p : players) game.WriteMail(p.mail_file_no);
  game.Write("DATA/dh.dat", "history");
  game.Write("DATA/umn.dat", " 7 \r\n");
}

// strace's words that send `signal_name` on the first `call`.
std::vector<std::string> SignalAt(const std::string& call, const std::string& signal_name) {
  return {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
          "-e", "inject=" + call + ":signal=" + signal_name + ":when=1"};
}

// LeakSanitizer cannot look for leaks under a tracer, and would fail the run.
const std::vector<std::string> kTraced = {"ASAN_OPTIONS=detect_leaks=0"};

// Whether strace can trace here at all (a container may forbid ptrace).
std::string StraceUnusable() {
  const Result probe = ConfigtoolUnder(SignalAt("renameat", "TERM"), {"--version"}, "/", kTraced);
  return probe.status == 0 ? "" : "strace cannot trace here: " + probe.err;
}

struct SignalCase {
  const char* name;
  std::vector<std::string> words;  // after -C <game>
  const char* call;                // where the step's commit begins
  const char* signal_name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalAtTheCommit : public ::testing::TestWithParam<SignalCase> {};

// The run a signal interrupts does all that the same run without it does,
// reports it and records it, and only then ends by that signal.
TEST_P(SignalAtTheCommit, WaitsForTheStepAndItsReport) {
  const SignalCase& c = GetParam();
  const std::string unusable = StraceUnusable();
  if (!unusable.empty()) GTEST_SKIP() << unusable;
  Game undisturbed(kPlayers);
  WriteGame(undisturbed, kPlayers);
  Game signalled(kPlayers);
  WriteGame(signalled, kPlayers);
  const Tree before = signalled.Picture();

  const Result expected = undisturbed.Configtool(c.words);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const Result run = signalled.ConfigtoolUnder(SignalAt(c.call, c.signal_name), c.words, kTraced);

  EXPECT_EQ(run.status, 128 + c.signal) << run.err;
  EXPECT_EQ(run.out, expected.out);
  EXPECT_NE(signalled.Picture(), before);
  EXPECT_EQ(signalled.Picture(), undisturbed.Picture());
  ASSERT_TRUE(signalled.Exists("cfgtool.log"));
  EXPECT_NE(signalled.Read("cfgtool.log").find("\tdone\t"), std::string::npos) << signalled.Read("cfgtool.log");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalAtTheCommit,
    ::testing::Values(
        SignalCase{"menu rules pass, SIGTERM at the rename, mail and dh.dat still to delete",
                   {"maintain", "--menu-rules"}, "renameat", "TERM", SIGTERM},
        SignalCase{"menu rules pass, SIGHUP at the rename", {"maintain", "--menu-rules"}, "renameat", "HUP", SIGHUP},
        SignalCase{"unattended /M, SIGINT at the rename", {"/M"}, "renameat", "INT", SIGINT},
        SignalCase{"reset, SIGTERM at the delete of player.dat", {"reset", "--yes"}, "unlinkat", "TERM", SIGTERM},
        SignalCase{"reset, SIGINT at the delete of player.dat", {"reset", "--yes"}, "unlinkat", "INT", SIGINT}));

// The tree's kinds and bytes, without the modes: files the reset deleted
// come back new, with their directory's mode rather than the old one.
Tree Contents(const Tree& tree) {
  Tree contents;
  for (const auto& [path, what] : tree) contents[path] = what.substr(what.find(' ') + 1);
  return contents;
}

// The restore's commit begins with its marker: a signal at its first rename
// waits until every file is in place and the report is out.
TEST(SignalAtTheRestore, WaitsForEveryFileAndTheReport) {
  const std::string unusable = StraceUnusable();
  if (!unusable.empty()) GTEST_SKIP() << unusable;
  Game game(kPlayers);
  WriteGame(game, kPlayers);
  const Tree backed_up = game.Picture();
  Folder backups;
  const Result backup = game.Configtool({"backup", backups.Path()});
  ASSERT_EQ(backup.status, 0) << backup.err;
  const auto folders = game_test::Entries(backups.Path());
  ASSERT_EQ(folders.size(), 1u);
  const std::string folder = backups.Path() + "/" + *folders.begin();
  const Result reset = game.Configtool({"reset", "--yes"});
  ASSERT_EQ(reset.status, 0) << reset.err;
  ASSERT_NE(game.Picture(), backed_up);

  const Result run = game.ConfigtoolUnder(SignalAt("renameat", "TERM"), {"restore", folder}, kTraced);

  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  EXPECT_NE(run.out.find(" replaced, "), std::string::npos) << run.out;
  EXPECT_EQ(Contents(game.Picture()), Contents(backed_up));
  EXPECT_FALSE(game.Exists("restore.tmp"));
  EXPECT_NE(game.Read("cfgtool.log").find("\trestore\tdone\t"), std::string::npos) << game.Read("cfgtool.log");
}

}  // namespace
}  // namespace cli_test
