// Locks between ConfigTool and game nodes, each in its own process: a node
// that holds a game file stops maintenance and reset before they change
// anything, and a node that starts while the pass runs is refused.
#include <gtest/gtest.h>

#include "app/config_tool.h"
#include "app/daily_maintenance.h"
#include "platform/file_services.h"
#include "platform/keys.h"
#include "platform/system_calls.h"
#include "platform/virtual_console_device.h"
#include "tests/files/node_process.h"
#include "tests/game/game_directory.h"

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
  int Run(const char* tail, std::initializer_list<platform::Key> keys) {
    platform::VirtualConsoleDevice device;
    platform::Console console(device);
    device.Type(keys);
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
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Reported("Permission denied")) << echo;
    EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
    EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL", "player.dat"}));
    EXPECT_EQ(dir.Mail().size(), kPlayers.size());
    EXPECT_EQ(node.Release(), 0);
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
  EXPECT_EQ(Run("", {ExtendedKey(scan::kDown), kEnterKey, "Y"}), 1);
  EXPECT_TRUE(Reported("Permission denied")) << echo;
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
  EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
  EXPECT_EQ(dir.Mail().size(), kPlayers.size());
}

INSTANTIATE_TEST_SUITE_P(Sharing, NodeHoldsPlayerFile, ::testing::Values("exclusive", "ordinary"));

TEST_F(NodeLocks, NodeHoldingMaintTmpStopsThePassBeforePlayerFileChanges) {
  game_test::WriteFile(dir / "maint.tmp", "");
  NodeProcess node = Node("maint.tmp", "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  EXPECT_EQ(Run("/M", {}), 1);
  EXPECT_TRUE(Reported("Permission denied"));
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
}

// The removed players' mail goes only once the new player.dat is in place, so
// a mail file a node holds stops the run after the new player file is in
// place: the records are consistent, the held mail file stays.
TEST_F(NodeLocks, NodeHoldingAMailFileStopsTheMailDeletesOnly) {
  NodeProcess node = Node("MAIL/m2.dat", "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  EXPECT_EQ(Run("", {ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey}), 1);
  EXPECT_TRUE(Reported("Permission denied"));
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 1}, {3, 1}, {4, 3}}));
  EXPECT_EQ(dir.Mail().size(), kPlayers.size());
}

// The real system calls, with nodes started at the pass's first write into
// maint.tmp: by then the pass holds player.dat and maint.tmp.
class NodeStartsDuringPass : public platform::PosixSystemCalls {
 public:
  explicit NodeStartsDuringPass(const game_test::GameDirectory& dir) : dir_(dir) {}
  ssize_t WriteAt(int fd, const void* bytes, std::size_t size, off_t offset) override {
    if (++writes_ == 1) {
      for (const char* name : {"player.dat", "maint.tmp"})
        for (const char* sharing : {"exclusive", "ordinary"})
          answers_.push_back(std::string(name) + " " + sharing + ": " +
                             NodeProcess(NODE_STANDIN, (dir_ / name).string(), sharing).Answer());
    }
    return PosixSystemCalls::WriteAt(fd, bytes, size, offset);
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
    app::RunMaintenancePass(files, app::kUnattendedPass);
  }
  EXPECT_EQ(calls.Answers(), (std::vector<std::string>{"player.dat exclusive: refused", "player.dat ordinary: refused",
                                                         "maint.tmp exclusive: refused", "maint.tmp ordinary: refused"}));
  NodeProcess after = Node("player.dat", "exclusive");
  EXPECT_EQ(after.Answer(), "locked") << "the pass lets go of player.dat when it ends";
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 1}, {2, 7}, {3, 1}, {4, 3}}));
}

}  // namespace
