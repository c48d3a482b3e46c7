// DOS sharing between processes: a game node in a process of its own holds a
// file by its share mode, and ConfigTool's opens, deletes and replaces meet
// it; the other way round, the node meets ConfigTool's.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "node_process.h"  // the system's own, tests/support/<system>/
#include "tests/support/windows/command_line.h"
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

// A game node's program started in the game directory: under wine its start
// holds the directory for an instant with an open that refuses writers, and
// the flush after a replace needs one that writes. Every flush made while
// programs start there succeeds all the same.
TEST_F(ProcessesTest, DirectoryFlushOutlastsProgramsStartingThere) {
  constexpr int kStarts = 20;
  std::atomic<bool> started_all = false;
  int started = 0;
  std::thread starter([&] {
    const std::wstring program = test_support::ProgramPath(NODE_STANDIN);
    for (int i = 0; i < kStarts; ++i) {
      std::wstring line = test_support::CommandLine(program, {});
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION process{};
      if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                           path_.c_str(), &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        ++started;
      }
    }
    started_all = true;
  });
  int flushes = 0, failed = 0;
  while (!started_all) {
    ++flushes;
    const platform::host::Outcome flushed = host_.FlushDirectory(directory_);
    if (flushed.Failed()) {
      ++failed;
      ADD_FAILURE() << "flush " << flushes << ": Windows error " << flushed.system_code;
      if (failed == 3) break;
    }
  }
  starter.join();
  EXPECT_EQ(started, kStarts);
  EXPECT_GT(flushes, 0);
}

}  // namespace
}  // namespace windows_host_test
