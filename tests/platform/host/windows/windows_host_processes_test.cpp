// DOS sharing between processes: a game node in a process of its own holds a
// file by its share mode, and ConfigTool's opens, deletes and replaces meet
// it; the other way round, the node meets ConfigTool's.
#include <gtest/gtest.h>

#include "node_process.h"  // the system's own, tests/support/<system>/
#include "windows_host_fixture.h"

namespace windows_host_test {
namespace {

using platform::host::Access;
using platform::host::Creation;
using platform::host::Fault;
using platform::host::Handle;
using platform::host::LockKind;

using files_test::NodeProcess;
using ProcessesTest = WindowsHostTest;

std::string NodePathOf(const std::wstring& verbatim) { return *platform::Utf8FromWide(verbatim); }

TEST_F(ProcessesTest, ANodesExclusiveUseKeepsConfigToolOut) {
  MakeFile("player.dat", "records");
  NodeProcess node(NODE_STANDIN, NodePathOf(PathOf("player.dat")), "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  Handle file;
  EXPECT_EQ(OpenFile("player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, file).fault, Fault::kHeld);
  EXPECT_TRUE(host_.IsHeld(directory_, "player.dat"));
  EXPECT_EQ(host_.Delete(directory_, "player.dat").fault, Fault::kHeld);
  EXPECT_EQ(host_.RenameNoReplace(directory_, "player.dat", directory_, "moved.dat").fault, Fault::kHeld);
  EXPECT_EQ(node.Release(), 0);
  EXPECT_FALSE(host_.IsHeld(directory_, "player.dat"));
  ASSERT_FALSE(OpenFile("player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, file).Failed());
  host_.Close(file);
}

TEST_F(ProcessesTest, ANodesOrdinaryUseSharesReadingOnly) {
  MakeFile("node1.cfg", "lines");
  NodeProcess node(NODE_STANDIN, NodePathOf(PathOf("node1.cfg")), "ordinary");
  ASSERT_EQ(node.Answer(), "locked");
  Handle reading, writing;
  EXPECT_FALSE(OpenFile("node1.cfg", Access::kRead, Creation::kExisting, LockKind::kShared, reading).Failed());
  EXPECT_EQ(OpenFile("node1.cfg", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, writing).fault,
            Fault::kHeld);
  host_.Close(reading);
  // ConfigTool's write of a whole file cannot take the name from under the node.
  Handle file;
  ASSERT_FALSE(OpenFile(".node1.cfg.1.new", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  EXPECT_EQ(host_.Replace(file, directory_, ".node1.cfg.1.new", directory_, "node1.cfg").fault, Fault::kHeld);
  host_.Close(file);
  EXPECT_EQ(node.Release(), 0);
}

TEST_F(ProcessesTest, ANodeIsRefusedWhatConfigToolHolds) {
  MakeFile("player.dat", "records");
  Handle file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kReadWrite, Creation::kExisting, LockKind::kExclusive, file).Failed());
  {
    NodeProcess node(NODE_STANDIN, NodePathOf(PathOf("player.dat")), "ordinary");
    EXPECT_EQ(node.Answer(), "refused");
    EXPECT_EQ(node.Release(), 1);
  }
  host_.Close(file);
  ASSERT_FALSE(OpenFile("player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, file).Failed());
  {
    NodeProcess reader(NODE_STANDIN, NodePathOf(PathOf("player.dat")), "ordinary");
    EXPECT_EQ(reader.Answer(), "locked");
    NodeProcess writer(NODE_STANDIN, NodePathOf(PathOf("player.dat")), "exclusive");
    EXPECT_EQ(writer.Answer(), "refused");
  }
  host_.Close(file);
}

TEST_F(ProcessesTest, AReplaceOverAFileANodeAlsoHoldsLeavesTheOldFile) {
  MakeFile("player.dat", "old");
  Handle old_file, file;
  ASSERT_FALSE(OpenFile("player.dat", Access::kRead, Creation::kExisting, LockKind::kShared, old_file).Failed());
  NodeProcess node(NODE_STANDIN, NodePathOf(PathOf("player.dat")), "ordinary");
  ASSERT_EQ(node.Answer(), "locked");
  ASSERT_FALSE(OpenFile("maint.tmp", Access::kReadWrite, Creation::kNew, LockKind::kExclusive, file).Failed());
  ASSERT_FALSE(host_.WriteAt(file, 0, Bytes("new")).Failed());
  EXPECT_EQ(host_.Replace(file, directory_, "maint.tmp", directory_, "player.dat").fault, Fault::kHeld);
  EXPECT_EQ(Contents("player.dat"), "old");
  // The new file is still ConfigTool's to discard, under its own name.
  ASSERT_FALSE(host_.Delete(directory_, "maint.tmp").Failed());
  host_.Close(file);
  host_.Close(old_file);
  EXPECT_FALSE(Exists("maint.tmp"));
  EXPECT_EQ(node.Release(), 0);
  EXPECT_EQ(Contents("player.dat"), "old");
}

}  // namespace
}  // namespace windows_host_test
