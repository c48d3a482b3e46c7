// Locks between ConfigTool and game nodes, each in its own process: a node
// that holds a game file stops maintenance and reset before they change
// anything (exit status 75: try again later), a node that starts while the
// pass runs is refused, and one that takes a mail file in the instant after
// the new player.dat is in place is reported as such. The files are read
// back once the node has let go: on Windows its share mode keeps every other
// reader out.
#include <gtest/gtest.h>

#include <optional>

#include "app/config_tool.h"
#include "app/game/maintenance_pass.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/temporary_directory.h"
#include "node_process.h"  // the system's own, tests/support/<system>/

namespace {

using files_test::NodeProcess;
using platform::ExtendedKey;
using platform::kEnterKey;
namespace scan = platform::scan;

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 0}, {4, 2}};

class NodeLocks : public ::testing::Test {
 protected:
  NodeLocks() {
    dir.WritePlayers(kPlayers);
    for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
    game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
  }
  // ConfigTool with the given tail and keys; the report's key comes late, and
  // on success the same keys quit the menu.
  int Run(const char* tail, const std::vector<platform::Key>& keys) {
    platform::VirtualConsoleDevice device;
    platform::Console console(device);
    for (const platform::Key& key : keys) device.Type(key);
    device.TypeAt(1000, ExtendedKey(scan::kUp));
    device.TypeAt(1000, ExtendedKey(scan::kUp));
    device.TypeAt(1000, kEnterKey);
    platform::FileServices files;
    const int status = app::RunConfigTool(tail, console, files);
    echo = device.EchoLog();
    return status;
  }
  bool Reported(const std::string& message) const {
    return echo.find("\n" + message + " in module ") != std::string::npos;
  }
  NodeProcess Node(const std::string& name, const char* sharing) const {
    return NodeProcess(NODE_STANDIN, (dir / name).string(), sharing);
  }
  // Reset with a node holding player.dat: refused, nothing changes.
  void ResetRefused(const char* sharing);

  game_test::GameDirectory dir;
  std::string echo;  // what the last run wrote
};

class NodeHoldsPlayerFile : public NodeLocks, public ::testing::WithParamInterface<const char*> {};

TEST_P(NodeHoldsPlayerFile, MaintenanceIsRefusedAndNothingChanges) {
  for (const char* tail : {"/M", ""}) {
    SCOPED_TRACE(*tail ? "unattended" : "from the menu");
    NodeProcess node = Node("player.dat", GetParam());
    ASSERT_EQ(node.Answer(), "locked");
    const int status = *tail ? Run(tail, {}) : Run(tail, {ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey});
    EXPECT_EQ(status, 75);
    EXPECT_TRUE(Reported("Permission denied")) << echo;
    EXPECT_EQ(node.Release(), 0);
    EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
    EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL", "player.dat"}));
    EXPECT_EQ(dir.Mail().size(), kPlayers.size());
  }
}

TEST_F(NodeLocks, ResetIsRefusedWhileANodeHoldsThePlayerFile) { ResetRefused("exclusive"); }

// Writing player.dat empty (ordinary sharing, as the reset does) would put a
// new file under the name while the node still reads the old one, and the
// delete after it would find nothing held: the replacement must be refused.
TEST_F(NodeLocks, ResetIsRefusedWhileANodeReadsThePlayerFile) { ResetRefused("ordinary"); }

void NodeLocks::ResetRefused(const char* sharing) {
  NodeProcess node = Node("player.dat", sharing);
  ASSERT_EQ(node.Answer(), "locked");
  EXPECT_EQ(Run("", {ExtendedKey(scan::kDown), kEnterKey, "Y"}), 75);
  EXPECT_TRUE(Reported("Permission denied")) << echo;
  EXPECT_EQ(node.Release(), 0);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
  EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
  EXPECT_EQ(dir.Mail().size(), kPlayers.size());
}

INSTANTIATE_TEST_SUITE_P(Sharing, NodeHoldsPlayerFile, ::testing::Values("exclusive", "ordinary"));

// A maint.tmp left behind goes by the normal delete, which a node holding it refuses.
TEST_F(NodeLocks, NodeHoldingMaintTmpStopsThePassBeforePlayerFileChanges) {
  game_test::WriteFile(dir / "maint.tmp", "stale");
  NodeProcess node = Node("maint.tmp", "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  EXPECT_EQ(Run("/M", {}), 75);
  EXPECT_TRUE(Reported("Permission denied"));
  EXPECT_EQ(node.Release(), 0);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
  EXPECT_EQ(game_test::ReadFile(dir / "maint.tmp"), "stale");
}

// A file that a later step deletes or rewrites, held by a node or read-only:
// the run stops before its first change, the whole game as it was.
struct HeldCase {
  const char* name;
  const char* tail;
  std::vector<platform::Key> keys;
  const char* file;     // in the game directory
  const char* sharing;  // the node's; nullptr: the file is read-only instead
  int status;
  const char* message;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

const std::vector<platform::Key> kMenuMaintenance = {ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey};
const std::vector<platform::Key> kReset = {ExtendedKey(scan::kDown), kEnterKey, "Y"};

const HeldCase kHeldCases[] = {
    {"MailOfARemovedPlayerHeld", "", kMenuMaintenance, "MAIL/m2.dat", "exclusive", 75, "Permission denied"},
    {"MailOfARemovedPlayerRead", "", kMenuMaintenance, "MAIL/m2.dat", "ordinary", 75, "Permission denied"},
    {"MailOfARemovedPlayerReadOnly", "", kMenuMaintenance, "MAIL/m2.dat", nullptr, 1, "Path/File access error"},
    {"DhHeld", "", kMenuMaintenance, "DATA/dh.dat", "ordinary", 75, "Permission denied"},
    {"MailHeldAtAReset", "", kReset, "MAIL/m3.dat", "ordinary", 75, "Permission denied"},
    {"DhHeldAtAReset", "", kReset, "DATA/dh.dat", "exclusive", 75, "Permission denied"},
    {"UmnHeldAtAReset", "", kReset, "DATA/umn.dat", "ordinary", 75, "Permission denied"},
};

class FileOfALaterStep : public NodeLocks, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(FileOfALaterStep, StopsTheRunBeforeAnythingChanges) {
  const HeldCase& c = GetParam();
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  if (!c.sharing) test_support::MakeReadOnly(dir / c.file);
  const auto before = game_test::Snapshot(dir.Root());
  std::optional<NodeProcess> node;
  if (c.sharing) {
    node.emplace(NODE_STANDIN, (dir / c.file).string(), c.sharing);
    ASSERT_EQ(node->Answer(), "locked");
  }
  EXPECT_EQ(Run(c.tail, c.keys), c.status);
  EXPECT_TRUE(Reported(c.message)) << echo;
  EXPECT_EQ(echo.find("player.dat was maintained"), std::string::npos);
  if (node) {
    EXPECT_EQ(node->Release(), 0);
  }
  EXPECT_EQ(game_test::Snapshot(dir.Root()), before);
}

INSTANTIATE_TEST_SUITE_P(Table, FileOfALaterStep, ::testing::ValuesIn(kHeldCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The real host, with a node taking a mail file in the instant the new
// player.dat gets its name, after the pass has tested every mail file.
class NodeTakesMailAtTheCommit : public platform::FaultInjectingHost {
 public:
  explicit NodeTakesMailAtTheCommit(const game_test::GameDirectory& dir) : dir_(dir) {}
  platform::host::Outcome Replace(platform::host::Handle file, platform::host::Handle directory, const std::string& name,
                                  platform::host::Handle new_directory, const std::string& new_name) override {
    const platform::host::Outcome result = FaultInjectingHost::Replace(file, directory, name, new_directory, new_name);
    if (!result.Failed() && new_name == "player.dat")
      node_.emplace(NODE_STANDIN, (dir_ / "MAIL" / "m2.dat").string(), "exclusive");
    return result;
  }
  std::optional<NodeProcess> node_;

 private:
  const game_test::GameDirectory& dir_;
};

TEST_F(NodeLocks, NodeTakingAMailFileAfterTheCommitIsReportedAsSuch) {
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  NodeTakesMailAtTheCommit calls(dir);
  platform::VirtualConsoleDevice device;
  platform::Console console(device);
  device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey});
  device.TypeAt(1000, "x");
  int status = 0;
  {
    platform::FileServices files(calls);
    status = app::RunConfigTool("", console, files);
  }
  ASSERT_TRUE(calls.node_.has_value());
  EXPECT_EQ(calls.node_->Answer(), "locked");
  EXPECT_EQ(status, 1) << "the players have aged: trying again would age them twice";
  EXPECT_NE(device.EchoLog().find("\nPermission denied in module CONFIG   at address "), std::string::npos);
  EXPECT_NE(device.EchoLog().find("\nplayer.dat was maintained; not deleted: MAIL\\m2.dat, DATA\\dh.dat\n"),
            std::string::npos)
      << device.EchoLog();
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 1}, {3, 1}, {4, 3}}));
  EXPECT_EQ(dir.Mail().size(), kPlayers.size());
  EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "dh.dat"), "history");
}

// The real host, with nodes started at the pass's first write into
// maint.tmp: by then the pass holds player.dat and maint.tmp.
class NodeStartsDuringPass : public platform::FaultInjectingHost {
 public:
  explicit NodeStartsDuringPass(const game_test::GameDirectory& dir) : dir_(dir) {}
  platform::host::Outcome WriteAt(platform::host::Handle file, std::int64_t offset,
                                  std::span<const std::uint8_t> bytes) override {
    if (++writes_ == 1) {
      for (const char* name : {"player.dat", "maint.tmp"})
        for (const char* sharing : {"exclusive", "ordinary"})
          answers_.push_back(std::string(name) + " " + sharing + ": " +
                             NodeProcess(NODE_STANDIN, (dir_ / name).string(), sharing).Answer());
    }
    return FaultInjectingHost::WriteAt(file, offset, bytes);
  }
  const std::vector<std::string>& Answers() const { return answers_; }

 private:
  const game_test::GameDirectory& dir_;
  int writes_ = 0;
  std::vector<std::string> answers_;
};

TEST_F(NodeLocks, NodeStartingDuringThePassIsRefused) {
  NodeStartsDuringPass calls(dir);
  {
    platform::FileServices files(calls);
    app::game::RunMaintenancePass(files, app::game::kUnattendedPass);
  }
  EXPECT_EQ(calls.Answers(), (std::vector<std::string>{"player.dat exclusive: refused", "player.dat ordinary: refused",
                                                         "maint.tmp exclusive: refused", "maint.tmp ordinary: refused"}));
  NodeProcess after = Node("player.dat", "exclusive");
  EXPECT_EQ(after.Answer(), "locked") << "the pass lets go of player.dat when it ends";
  EXPECT_EQ(after.Release(), 0);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 1}, {2, 7}, {3, 1}, {4, 3}}));
}

}  // namespace
