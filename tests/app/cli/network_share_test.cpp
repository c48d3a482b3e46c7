// The sysop's commands on a file system that does not carry the nodes'
// locks (an SMB share, through the host double): the commands that only read
// run with a warning line, those that change the game are refused before
// they change anything, and check reports the file system as a finding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/command_line_options.h"
#include "app/cli/run_command.h"
#include "platform/core/text_output.h"
#include "platform/core/wall_clock.h"
#include "platform/files/file_services.h"
#include "platform/testing/fault_injecting_host.h"
#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

using platform::host::FileSystemFacts;
using platform::host::FileSystemKind;

// Time stands still here: Now gives the same moment on each call and Sleep returns at once. A loop
// that waited for Now to reach a later time would not end by this clock, while a run that is
// refused or reads at once never notices.
class FixedClock : public platform::WallClock {
 public:
  platform::LocalDateTime Now() override { return {2026, 12, 23, 0, 5, 0}; }
  void Sleep(std::chrono::milliseconds) override {}
};

// What one in-process run leaves: the exit status and the whole text of each stream, so that a
// test can compare standard error exactly instead of searching in it.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Parses and runs the words inside the test process, not through the binary, because only so can
// the caller's host double stand under the file services. The host stays the caller's and may
// serve several runs.
Outcome RunIn(const Game& game, platform::host::Host& host, std::vector<std::string> words) {
  words.insert(words.begin(), "configtool");
  std::vector<const char*> argv;
  // argv points into the strings of `words`, so the vector must not change from here until the run
  // is over.
  for (const std::string& word : words) argv.push_back(word.c_str());
  const app::cli::CommandLine line = app::cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  platform::FileServices files(host, game.Path());
  platform::StringOutput out, err;
  FixedClock clock;
  app::cli::CommandContext context{files, out, err, platform::GlyphEncoding::kUtf8, clock, "/"};
  // Words that don't parse to a command never reach RunCommand: they come back as status 2 with
  // the parser's text as the error.
  if (line.invocation != app::cli::Invocation::kCommand) return {2, "", line.text};
  const int status = app::cli::RunCommand(*line.command, context);
  return {status, out.Text(), err.Text()};
}

// The second and third fields return in both messages below as "cifs from //srv/games"; change
// them together.
const FileSystemFacts kShare{FileSystemKind::kSmb, "cifs", "//srv/games", "rw,vers=3.1.1"};
constexpr const char* kRefusal =
    "configtool: Changes refused on cifs from //srv/games: an SMB/CIFS share, whose locks do not reach every node "
    "and which cannot replace a file held open; run ConfigTool on the machine that holds the disk\n";
constexpr const char* kWarning =
    "configtool: warning: cifs from //srv/games: an SMB/CIFS share, whose locks do not reach every node and which "
    "cannot replace a file held open; a node may change what is read meanwhile\n";

// Gives node 1 settings to read and a name for the refused edit to replace ("The Pit" by
// "Elsewhere"). The leftover maint.tmp is there so that a command tidying it away would show as a
// changed picture.
void LayOut(const Game& game) {
  game.WriteNode(1, {"C:\\DOOR.SYS", "The Pit", "Ann", "Lee"});
  game.WriteMail(1);
  game.Write("maint.tmp", "left by an interrupted pass");
}

// Each case gets a new game and a new host, but the backup folder is shared by them all.
TEST(NetworkShareCommands, ReadsRunWithAWarningAndChangesAreRefused) {
  const Folder backups;
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* err;  // nullptr: the warning alone
  };
  // The backup stands among the reads since it writes to its own folder and leaves the game as it
  // was.
  const Case cases[] = {
      {{"nodes"}, 0, nullptr},
      {{"node", "1"}, 0, nullptr},
      {{"players"}, 0, nullptr},
      {{"maintain", "--dry-run"}, 0, nullptr},
      {{"backup", backups.Path()}, 0, nullptr},
      {{"node", "1", "--bbs-name", "Elsewhere"}, 1, kRefusal},
      {{"maintain"}, 1, kRefusal},
      {{"maintain", "--menu-rules", "--wait", "5"}, 1, kRefusal},  // refused at once, not waited on
      {{"reset", "--yes", "--backup", backups.Path()}, 1, kRefusal},
      {{"check", "--fix"}, 1, kRefusal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
    const Game game({{1, 0}, {2, 20}});
    LayOut(game);
    const Tree before = game.Picture();
    // Taken anew for each case: the backup case fills this folder before the reset case runs, so
    // it can't be expected to be empty.
    const Tree backups_before = Picture(backups.Path());
    platform::FaultInjectingHost host;
    host.FakeFileSystem(kShare);
    const Outcome outcome = RunIn(game, host, c.words);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    // Compared whole, so a second warning or any other word on standard error fails the case.
    EXPECT_EQ(outcome.err, c.err ? c.err : kWarning);
    EXPECT_EQ(game.Picture(), before);
    if (c.status != 0) {
      EXPECT_EQ(Picture(backups.Path()), backups_before);  // no backup before a refused reset
    }
  }
}

// Here the file system is part of the report on standard output, so standard error stays empty
// where the other reading commands warn. The share counts as a finding and gives status 3.
TEST(NetworkShareCommands, CheckReportsTheFileSystemAndWhatItMeans) {
  const Game game({{1, 0}});
  platform::FaultInjectingHost host;
  host.FakeFileSystem(kShare);
  const Outcome shared = RunIn(game, host, {"check"});
  EXPECT_EQ(shared.status, 3);
  EXPECT_EQ(shared.err, "");
  EXPECT_NE(shared.out.find("\nFile system: cifs from //srv/games: an SMB/CIFS share, "), std::string::npos)
      << shared.out;
  EXPECT_NE(shared.out.find("\n.: changes refused here: run ConfigTool on the machine that holds the disk\n"),
            std::string::npos)
      << shared.out;

  // The same host now poses as NFS, so the second run must describe the new facts. NFS v3 is
  // explained in the report but is not unsafe, and no finding is made of it.
  host.FakeFileSystem(FileSystemFacts{FileSystemKind::kNfs, "nfs", "srv:/games", "rw,vers=3,hard"});
  const Outcome nfs = RunIn(game, host, {"check", "--json"});
  EXPECT_EQ(nfs.err, "");
  EXPECT_NE(nfs.out.find("\"file_system\":{\"described\":\"nfs from srv:/games\",\"meaning\":\"NFS v3: locks go "
                         "through lockd and statd"),
            std::string::npos)
      << nfs.out;
  EXPECT_NE(nfs.out.find("\"unsafe\":false}"), std::string::npos) << nfs.out;
  EXPECT_EQ(nfs.out.find("unsafe_file_system"), std::string::npos) << nfs.out;
}

// The counterpart of the share's cases: without FakeFileSystem the same reads must leave standard
// error empty, which a warning given unconditionally would not pass.
TEST(NetworkShareCommands, LocalDiskGivesNoWarning) {
  const Game game({{1, 0}});
  LayOut(game);
  platform::FaultInjectingHost host;  // the temporary directory's own file system
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"nodes"}, std::vector<std::string>{"players"}}) {
    const Outcome outcome = RunIn(game, host, words);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "") << words[0];
  }
}

}  // namespace
}  // namespace cli_test
