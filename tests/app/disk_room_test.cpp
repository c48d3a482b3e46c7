// A disk without room for the new player file: the pass looks before it
// writes and fails at once with "Disk full"; a disk that fills up while it
// writes fails it too. Either way nothing in the game changes and no
// maint.tmp is left taking the space the game's nodes need.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>

#include "app/config_tool.h"
#include "platform/console/keys.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

using platform::FaultInjectingHost;
using platform::HostCall;
using platform::host::Fault;

// Large enough for several writes of the pass's record buffers.
constexpr int kRecords = 20000;
constexpr std::uint64_t kPlayerFileBytes = std::uint64_t{kRecords} * 123;

struct RoomCase {
  const char* name;
  bool from_the_menu;
  std::function<void(FaultInjectingHost&)> disk;
  bool fails;
  bool writes_before_failing;  // the failure comes in the middle of the new file
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

void TooLittleRoom(FaultInjectingHost& host) { host.FakeFreeSpace(kPlayerFileBytes - 64 * 1024); }
void FillsUpWhileWriting(FaultInjectingHost& host) { host.FailCall(2, Fault::kDiskFull, HostCall::kWrite, 1000000); }
// The size of the file and a little: the check asks for no more than the pass needs.
void EnoughRoom(FaultInjectingHost& host) { host.FakeFreeSpace(kPlayerFileBytes + 64 * 1024); }

const RoomCase kCases[] = {
    {"TooLittleRoomUnattended", false, TooLittleRoom, true, false},
    {"TooLittleRoomFromTheMenu", true, TooLittleRoom, true, false},
    {"FullInTheMiddleUnattended", false, FillsUpWhileWriting, true, true},
    {"FullInTheMiddleFromTheMenu", true, FillsUpWhileWriting, true, true},
    {"RoomForTheNewFileIsEnough", false, EnoughRoom, false, false},
};

class DiskRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(DiskRoom, DiskFullChangesNothingAndLeavesNoMaintTmp) {
  const RoomCase& c = GetParam();
  if (!c.fails) SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  game_test::GameDirectory dir;
  std::vector<game_test::Player> players;
  for (int i = 0; i < kRecords; ++i) players.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 9)});
  dir.WritePlayers(players);
  dir.WriteMail(7);  // idle 7 days after the pass: removed from the menu
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  const auto before = game_test::Snapshot(dir.Root());

  FaultInjectingHost host;
  c.disk(host);
  platform::VirtualConsoleDevice device;
  platform::Console console(device);
  using platform::ExtendedKey;
  namespace scan = platform::scan;
  if (c.from_the_menu) {
    device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), platform::kEnterKey});
    device.TypeAt(1000, ExtendedKey(scan::kDown));
    device.TypeAt(1000, platform::kEnterKey);  // Quit, where the run goes on
  } else {
    device.TypeAt(1000, "x");
  }
  int status = 0;
  {
    platform::FileServices files(host);
    status = app::RunConfigTool(c.from_the_menu ? "" : "/M", console, files);
  }
  if (!c.fails) {
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(game_test::ReadFile(dir / "player.dat") != before.at("player.dat")) << "the pass ran";
    return;
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(device.EchoLog().find("\nDisk full in module CONFIG   at address "), std::string::npos) << device.EchoLog();
  EXPECT_EQ(device.EchoLog().find("Maintenance complete..."), std::string::npos);
  if (c.writes_before_failing) {
    EXPECT_GE(host.Calls(HostCall::kWrite), 2) << "the disk filled up in the middle of the new file";
  } else {
    EXPECT_EQ(host.Calls(HostCall::kWrite), 0) << "refused before the first write";
  }
  // (Compared whole: the files are too large to print.)
  EXPECT_TRUE(game_test::Snapshot(dir.Root()) == before) << "the game changed, or maint.tmp was left";
}

INSTANTIATE_TEST_SUITE_P(Table, DiskRoom, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
