// The sample game directory that make_sample_game writes is a game that
// ConfigTool runs on: records of the right size, DATA and MAIL in place, and
// players on both sides of both idle limits.
#include <gtest/gtest.h>

#include "app/game/maintenance_pass.h"
#include "platform/files/file_services.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/child_process.h"

namespace {

int MakeSampleGame(const std::string& dir) {
  return test_support::ChildProcess(MAKE_SAMPLE_GAME, {dir}).Wait();
}

std::size_t Records(const game_test::GameDirectory& dir) {
  return game_test::ReadFile(dir / "player.dat").size() / app::game::kPlayerRecordLength;
}

// An option is never taken for the folder to write a game into.
TEST(SampleGame, OptionsWriteNoGame) {
  game_test::GameDirectory dir;  // the writer starts in it
  EXPECT_EQ(MakeSampleGame("--help"), 0);
  EXPECT_EQ(MakeSampleGame("-x"), 2);
  EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL"}));
}

TEST(SampleGame, IsAGameBothMaintenanceVariantsWorkOn) {
  game_test::GameDirectory dir;
  game_test::fs::remove(dir / "DATA");
  game_test::fs::remove(dir / "MAIL");
  ASSERT_EQ(MakeSampleGame(dir.Root().string()), 0);

  const std::string players = game_test::ReadFile(dir / "player.dat");
  ASSERT_GT(players.size(), 0u);
  EXPECT_EQ(players.size() % app::game::kPlayerRecordLength, 0u);
  EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), "\x20\x31\x20\x0D\x0A");
  EXPECT_TRUE(game_test::fs::exists(dir / "DATA" / "dh.dat"));
  const std::size_t count = Records(dir);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(players.data() + i * app::game::kPlayerRecordLength);
    const auto record = app::game::PlayerRecord::Decode(std::span<const std::uint8_t, app::game::kPlayerRecordLength>(
        bytes, app::game::kPlayerRecordLength));
    EXPECT_TRUE(game_test::fs::exists(dir / "MAIL" / record.MailFileName())) << record.MailFileName();
  }

  platform::FileServices files;
  app::game::RunMaintenancePass(files, app::game::kUnattendedPass);
  const std::size_t after_unattended = Records(dir);
  app::game::RunMaintenancePass(files, app::game::kInteractivePass);
  const std::size_t after_menu = Records(dir);
  EXPECT_LT(after_unattended, count) << "someone is idle past 14 days";
  EXPECT_LT(after_menu, after_unattended) << "someone more is idle past 7 days";
  EXPECT_GT(after_menu, 0u) << "someone stays";
  EXPECT_EQ(dir.Mail().size(), after_menu + (count - after_unattended)) << "the menu's pass deletes mail";
}

}  // namespace
