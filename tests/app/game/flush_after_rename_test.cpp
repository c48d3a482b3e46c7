// A file written whole is in place once its rename is done: when the flush
// of its directory after that fails, the failure says that it is written,
// and the file holds the new bytes.
#include <gtest/gtest.h>

#include <functional>

#include "app/game/node_config.h"
#include "app/game/reset_files.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"
#include "platform/testing/fault_injecting_host.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

using platform::HostCall;

// Runs each action twice on equal, fresh game directories: first through a host that counts the
// directory flushes, then through one told to fail the last of them. The second run must throw
// FatalError, and the error's texts and the bytes left in the file are compared with the case.
struct WrittenCase {
  const char* name;
  std::function<void(platform::FileServices&)> action;
  const char* file;
  const char* written;  // what the failure's AlreadyDone holds
  const char* bytes;
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

class LastFlushFails : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(LastFlushFails, SaysTheFileIsWritten) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const WrittenCase& c = GetParam();
  // Declared outside the block because only the count outlives the first run; its directory, host
  // and services are gone before the second starts.
  int flushes = 0;
  {
    game_test::GameDirectory dir;
    game_test::WriteFile(dir / "DATA" / "umn.dat", " 7 \r\n");
    platform::FaultInjectingHost host;
    platform::FileServices files(host, dir.Root().string());
    c.action(files);
    flushes = host.Calls(HostCall::kFlushDirectory);
  }
  // Without a flush there is no last one to fail, and the second run would prove nothing.
  ASSERT_GT(flushes, 0);
  game_test::GameDirectory dir;
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 7 \r\n");
  platform::FaultInjectingHost host;
  // If the first run counted 3 flushes, the third fails here; this relies on the action making the
  // same calls on an equal directory.
  host.FailCall(flushes, platform::host::Fault::kDeviceError, HostCall::kFlushDirectory);
  platform::FileServices files(host, dir.Root().string());
  try {
    c.action(files);
    ADD_FAILURE() << "the failed flush went unreported";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.Message(), "Device I/O error");
    EXPECT_NE(error.AlreadyDone().find(c.written), std::string::npos) << error.AlreadyDone();
  }
  files.CloseAll();
  // umn.dat started as 7, so reading 1 after the reset shows that the new file had replaced the
  // old one before the flush failed.
  EXPECT_EQ(game_test::ReadFile(dir / c.file), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastFlushFails,
    ::testing::Values(
        WrittenCase{"node N", [](platform::FileServices& files) {
                      app::game::WriteNodeConfig(files, 1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
                    },
                    "node1.cfg", "node1.cfg is written", "C:\\DOOR.SYS\r\nPit\r\nAnn\r\nLee\r\n"},
        WrittenCase{"the reset's umn.dat", [](platform::FileServices& files) { app::game::ResetGameFiles(files); },
                    "DATA/umn.dat", "DATA\\umn.dat written", " 1 \r\n"}));

}  // namespace
