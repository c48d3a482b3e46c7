// The restore's file steps on a game directory: a failure at any call of
// the host either leaves the game as it was or says what was restored, and
// running the restore again then makes the game exactly the backup's; a
// file a game node holds stops it before any change.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/game/restore_files.h"
#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/file_services.h"
#include "platform/testing/fault_injecting_host.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/node_holding.h"
#include "tests/support/system_traits.h"

namespace {

using app::game::BackupFile;
using app::game::RestoreChange;
using platform::HostCall;
namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// Here the folder is only text: the backup's files come from memory. The restore writes this path
// to restore.tmp, where the failure test looks for it.
constexpr const char* kFolder = "/backups/brimox-2026-12-23-031500";

BackupFile File(const std::string& path, const std::string& bytes) {
  return {path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// The backup: every kind of file, one of them empty.
std::vector<BackupFile> Backup() {
  // Paths are relative to the game directory with forward slashes, the same form as the keys of a
  // snapshot, so the two can be compared directly.
  return {File("player.dat", game_test::Bytes({{1, 0}, {2, 3}})),
          File("node1.cfg", "C:\\DOOR.SYS\r\nPit\r\nAnn\r\nLee\r\n"),
          File("node2.cfg", "C:\\NODE2\\DOOR.SYS\r\nPit\r\nAnn\r\nLee\r\n"),
          File("DATA/umn.dat", " 7 \r\n"),
          File("DATA/dh.dat", ""),
          File("MAIL/m1.dat", "mail for 1\r\n"),
          File("MAIL/m2.dat", "mail for 2\r\n")};
}

// The game since the backup: a file of every kind changed, missing or
// added, and files the restore leaves alone.
void ChangeSinceTheBackup(const game_test::GameDirectory& dir) {
  // node2.cfg, DATA/dh.dat and MAIL/m2.dat are not written, so the restore has to create them.
  dir.WritePlayers({{1, 9}, {2, 12}, {3, 0}});
  game_test::WriteFile(dir / "node1.cfg", "C:\\OTHER.SYS\r\nPit\r\nAnn\r\nLee\r\n");
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 9 \r\n");
  game_test::WriteFile(dir / "DATA" / "extra.dat", "the game's own");
  game_test::WriteFile(dir / "MAIL" / "m1.dat", "mail for 1, and more\r\n");
  game_test::WriteFile(dir / "MAIL" / "m3.dat", "mail for 3\r\n");
  // A node file the backup lacks stays, whereas m3.dat above, mail the backup lacks, must go.
  game_test::WriteFile(dir / "node5.cfg", "C:\\FIVE\r\n");
  game_test::WriteFile(dir / "notes.txt", "the sysop's");
}

// The game as the restore must leave it.
Tree Restored() {
  // Starts from the backup's own files and adds the three that the restore leaves alone. m3.dat
  // and restore.tmp are absent, so either one left over fails a comparison with this tree.
  Tree tree = {{"DATA", "<directory>"}, {"MAIL", "<directory>"}};
  for (const BackupFile& file : Backup()) tree[file.path] = std::string(file.bytes.begin(), file.bytes.end());
  tree["DATA/extra.dat"] = "the game's own";
  tree["node5.cfg"] = "C:\\FIVE\r\n";
  tree["notes.txt"] = "the sysop's";
  return tree;
}

// The file services end on return, even when the restore throws, so callers take their snapshots
// after the run has let go of its files.
std::vector<app::game::RestoreStep> RestoreWith(platform::host::Host& host, const game_test::GameDirectory& dir) {
  platform::FileServices files(host, dir.Root().string());
  const std::vector<BackupFile> backup = Backup();
  return app::game::RestoreGameFiles(files, backup, kFolder);
}

TEST(Restore, MakesTheGameTheBackupsAndSaysWhatChanged) {
  game_test::GameDirectory dir;
  ChangeSinceTheBackup(dir);
  // Identical to the backup's copy, to give the one file that must be reported as unchanged.
  game_test::WriteFile(dir / "MAIL" / "m2.dat", "mail for 2\r\n");
  platform::FaultInjectingHost host;
  const auto steps = RestoreWith(host, dir);
  EXPECT_EQ(game_test::Snapshot(dir.Root()), Restored());
  std::map<std::string, RestoreChange> changes;
  for (const auto& step : steps) changes[step.path] = step.change;
  const std::map<std::string, RestoreChange> expected = {
      {"player.dat", RestoreChange::kReplaced},  {"node1.cfg", RestoreChange::kReplaced},
      {"node2.cfg", RestoreChange::kNew},        {"DATA/umn.dat", RestoreChange::kReplaced},
      {"DATA/dh.dat", RestoreChange::kNew},      {"MAIL/m1.dat", RestoreChange::kReplaced},
      {"MAIL/m2.dat", RestoreChange::kUnchanged}, {"MAIL/m3.dat", RestoreChange::kRemoved}};
  EXPECT_EQ(changes, expected);
  // The map would hide a path reported twice; the count of steps does not.
  EXPECT_EQ(steps.size(), expected.size());
}

TEST(Restore, DeletesAPlayerFileTheBackupLacks) {
  game_test::GameDirectory dir;
  dir.WritePlayers({{1, 0}});
  platform::FileServices files(platform::host::RealHost(), dir.Root().string());
  // A backup without player.dat means a game without players, so the existing file must be deleted
  // and not left as it was.
  const std::vector<BackupFile> backup = {File("DATA/umn.dat", " 1 \r\n")};
  app::game::RestoreGameFiles(files, backup, kFolder);
  EXPECT_FALSE(fs::exists(dir / "player.dat"));
  EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 1 \r\n");
}

// Each call of a kind, counted over a whole restore, is failed in turn.
struct FailedKind {
  HostCall kind;
  const char* name;
};

class RestoreFailing : public ::testing::TestWithParam<FailedKind> {};

// A run without faults first counts the calls of this kind. Then each of them fails in turn, with
// each of two faults, on a fresh directory. Whatever state that leaves, a second run without
// faults must reach the backup's state.
TEST_P(RestoreFailing, AtAnyCallLeavesTheGameWholeAndARunAgainCompletesIt) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const HostCall kind = GetParam().kind;
  int calls = 0;
  {
    game_test::GameDirectory dir;
    ChangeSinceTheBackup(dir);
    platform::FaultInjectingHost host;
    RestoreWith(host, dir);
    calls = host.Calls(kind);
  }
  // With no calls the loops below would check nothing and the test would pass for no reason.
  ASSERT_GT(calls, 0) << "a kind the restore never calls";
  for (const platform::host::Fault fault : {platform::host::Fault::kDeviceError, platform::host::Fault::kHeld}) {
    for (int k = 1; k <= calls; ++k) {
      SCOPED_TRACE("call " + std::to_string(k) + ", fault " + std::to_string(static_cast<int>(fault)));
      game_test::GameDirectory dir;
      ChangeSinceTheBackup(dir);
      const Tree before = game_test::Snapshot(dir.Root());
      platform::FaultInjectingHost host;
      // k counts calls of this kind alone, so it lines up with the total from the first run.
      host.FailCall(k, fault, kind);
      // A marker for a run that threw nothing. An empty text cannot serve, because it is what a
      // failure before any change reports.
      std::string already_done = "none";
      try {
        RestoreWith(host, dir);
      } catch (const platform::FatalError& error) {
        already_done = error.AlreadyDone();
      }
      if (already_done == "none") {
        // Some calls' failures are answered without a failure of the run.
        EXPECT_EQ(game_test::Snapshot(dir.Root()), Restored());
        continue;
      }
      // Three outcomes of a failure: nothing changed, everything restored, or stopped partway. In
      // the last case restore.tmp must remain and name the backup's folder, and the message must
      // tell the user to run the restore again.
      if (already_done.empty()) {
        EXPECT_EQ(game_test::Snapshot(dir.Root()), before) << "a failure that changed nothing";
      } else if (already_done.find("The restore is done") == 0) {
        EXPECT_EQ(game_test::Snapshot(dir.Root()), Restored()) << "only the last flush failed";
      } else {
        EXPECT_TRUE(fs::exists(dir / "restore.tmp")) << already_done;
        EXPECT_EQ(game_test::ReadFile(dir / "restore.tmp"), std::string(kFolder) + "\r\n");
        EXPECT_NE(already_done.find("again to complete it"), std::string::npos) << already_done;
      }
      // A new host with no fault set, so the rerun meets only what the failed run left on disk.
      platform::FaultInjectingHost again;
      RestoreWith(again, dir);
      EXPECT_EQ(game_test::Snapshot(dir.Root()), Restored()) << already_done;
    }
  }
}

// The calls whose failure the restore must survive.
constexpr FailedKind kFailedKinds[] = {
    {HostCall::kOpen, "Open"},     {HostCall::kRead, "Read"},     {HostCall::kWrite, "Write"},
    {HostCall::kFlush, "Flush"},   {HostCall::kRename, "Rename"}, {HostCall::kDelete, "Delete"},
    {HostCall::kFlushDirectory, "FlushDirectory"}, {HostCall::kTakeOwnerAndPermissions, "TakeOwner"},
    {HostCall::kDiskRoom, "DiskRoom"}};

INSTANTIATE_TEST_SUITE_P(Calls, RestoreFailing, ::testing::ValuesIn(kFailedKinds),
                         [](const auto& kind) { return std::string(kind.param.name); });

// A file that a node keeps open, and the sharing it opened it with.
struct HeldCase {
  const char* directory;
  const char* name;
  platform::Sharing sharing;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.directory << "/" << c.name; }

class RestoreBesideANode : public ::testing::TestWithParam<HeldCase> {};

TEST_P(RestoreBesideANode, ChangesNothingWhileANodeHoldsAFile) {
  const HeldCase& c = GetParam();
  game_test::GameDirectory dir;
  ChangeSinceTheBackup(dir);
  const Tree before = game_test::Snapshot(dir.Root());
  {
    // The node holds its file exactly as long as this block, so the restore runs entirely within
    // the hold.
    const test_support::NodeHolding node((dir / c.directory).string(), c.name, platform::FileMode::kInput, c.sharing);
    try {
      RestoreWith(platform::host::RealHost(), dir);
      // Reached only if the restore did not throw, which would mean that it ignored the hold.
      ADD_FAILURE() << "restored beside the node";
    } catch (const platform::FatalError& error) {
      EXPECT_EQ(error.DosError(), platform::dos_error::kSharingViolation) << error.Message();
      // Empty text is the restore's own claim that nothing changed; the snapshot after the block
      // checks that claim.
      EXPECT_EQ(error.AlreadyDone(), "");
    }
  }  // the node gone, the files can be read (a Windows share mode shuts out even the test)
  EXPECT_EQ(game_test::Snapshot(dir.Root()), before);
}

// The rows cover the game directory, DATA and MAIL under both kinds of sharing. m3.dat is not in
// the backup, so a hold on a file due for deletion must stop the restore just as one on a file due
// for replacement does.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreBesideANode,
    ::testing::Values(HeldCase{".", "player.dat", platform::Sharing::kOrdinary},
                      HeldCase{".", "node1.cfg", platform::Sharing::kExclusive},
                      HeldCase{"DATA", "umn.dat", platform::Sharing::kOrdinary},
                      HeldCase{"MAIL", "m1.dat", platform::Sharing::kExclusive},
                      HeldCase{"MAIL", "m3.dat", platform::Sharing::kOrdinary}));  // to be removed

}  // namespace
