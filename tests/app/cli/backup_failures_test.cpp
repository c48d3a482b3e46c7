// A backup that fails at any step leaves no folder in DIR, neither under a
// backup's name nor under the hidden one it is made under; and a folder that
// another account puts under that hidden name before it is filled receives
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/cli/command_failure.h"
#include "app/cli/game_backup.h"
#include "platform/core/text_output.h"
#include "platform/files/file_services.h"
#include "platform/files/new_folder.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/testing/virtual_wall_clock.h"
#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using platform::HostCall;

constexpr const char* kFolder = "-2026-12-23-031500";

struct BackupRun {
  bool failed = false;
  std::string message;
};

BackupRun BackUp(const Game& game, platform::host::Host& host, const std::string& directory) {
  platform::FileServices files(host, game.Path());
  platform::StringOutput out, err;
  platform::VirtualWallClock clock({2026, 12, 23, 3, 15, 0});
  app::cli::CommandContext context{files, out, err, platform::GlyphEncoding::kUtf8, clock, "/"};
  try {
    app::cli::BackUpGame(context, directory);
  } catch (const app::cli::CommandFailure& failure) {
    return {true, failure.what()};
  } catch (const platform::FatalError& error) {  // as RunCommand reports it, with the last name
    return {true, error.Message()};
  }
  return {};
}

class BackupFailures : public ::testing::Test {
 protected:
  BackupFailures() : game({{1, 0}, {2, 3}}) {
    game.WriteMail(1);
    game.WriteMail(2);
    game.Write("DATA/umn.dat", " 3 \r\n");
    game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  }
  std::string Final() const { return fs::path(game.Path()).filename().string() + kFolder; }
  Game game;
  Folder backups;
};

// Each call of the host that a backup makes fails in turn: every failure
// leaves DIR empty (but where the failure made the folder look like
// another's, which is then not touched), and a run that gets past the
// fault (a close, a look that may fail) leaves a complete folder.
TEST_F(BackupFailures, AtEachCallLeaveNoFolderInDir) {
  int calls = 0;
  {
    platform::FaultInjectingHost counting;
    ASSERT_FALSE(BackUp(game, counting, backups.Path()).failed);
    calls = counting.Calls();
    fs::remove_all(fs::path(backups.Path()) / Final());
  }
  int failed = 0;
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    platform::FaultInjectingHost host;
    host.FailCall(k, platform::host::Fault::kDiskFull);
    const BackupRun run = BackUp(game, host, backups.Path());
    const std::set<std::string> left = game_test::Entries(backups.Path());
    if (!run.failed) {
      EXPECT_EQ(left, std::set<std::string>{Final()});
      EXPECT_TRUE(fs::exists(fs::path(backups.Path()) / Final() / "SHA256SUMS"));
    } else if (run.message.find(platform::kFolderReplaced) != std::string::npos) {
      ++failed;
      EXPECT_EQ(left.count(Final()), 0u);
      for (const fs::directory_entry& entry : fs::directory_iterator(backups.Path()))
        EXPECT_TRUE(fs::is_empty(entry.path())) << entry.path();
    } else {
      ++failed;
      EXPECT_TRUE(left.empty()) << run.message;
    }
    for (const std::string& name : left) fs::remove_all(fs::path(backups.Path()) / name);
  }
  EXPECT_GT(failed, calls / 2) << "of " << calls << " calls";
}

// Between the make and the hold, another account moves the new folder away
// and puts a folder of its own under the name.
TEST_F(BackupFailures, AFolderSwappedInBeforeTheFillingReceivesNothing) {
  platform::FaultInjectingHost host;
  const fs::path hidden = fs::path(backups.Path()) / ("." + Final() + ".incomplete");
  host.AfterCall(HostCall::kMakeDirectory, 1, [&] {
    fs::rename(hidden, fs::path(backups.Path()) / "moved");
    fs::create_directory(hidden);
    game_test::WriteFile(hidden / "theirs", "planted");
  });
  const BackupRun run = BackUp(game, host, backups.Path());
  ASSERT_TRUE(run.failed);
  EXPECT_NE(run.message.find(platform::kFolderReplaced), std::string::npos) << run.message;
  EXPECT_EQ(game_test::Entries(hidden), std::set<std::string>{"theirs"});
  EXPECT_TRUE(fs::is_empty(fs::path(backups.Path()) / "moved"));
  EXPECT_EQ(game_test::Entries(backups.Path()), (std::set<std::string>{"moved", hidden.filename().string()}));
}

}  // namespace
}  // namespace cli_test
