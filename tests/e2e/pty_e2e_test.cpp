// ConfigTool on a terminal that goes away or is told to end: it must end
// promptly (never spin on a dead terminal) and hand the modes back first.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <filesystem>

#include "tests/app/game/game_directory.h"
#include "tests/e2e/pty_process.h"
#include "tests/e2e/tmux_harness.h"

namespace {

using namespace std::chrono_literals;

class OnAPty : public ::testing::Test {
 protected:
  // Starts ConfigTool and waits for its first frame; the terminal's modes
  // as they were before it took them are kept.
  void Start(std::optional<int> ignored_signal = std::nullopt) {
    process.emplace(std::vector<std::string>{CONFIGTOOL_BINARY}, directory.Path(), 80, 25, ignored_signal);
    before = process->InitialModes();
    const std::string first = process->ReadPastQuiet("Brimox Configuration", 100ms);
    ASSERT_NE(first.find("Brimox Configuration"), std::string::npos);
    EXPECT_NE(first.find("\x1b[?7l"), std::string::npos) << "auto-wrap off while the screen is shown";
    first_frame = first;
    termios raw{};
    ASSERT_EQ(tcgetattr(process->Master(), &raw), 0);
    ASSERT_EQ(raw.c_lflag & ICANON, 0u);
  }

  void ExpectModesRestored() {
    termios after{};
    ASSERT_EQ(tcgetattr(process->Master(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
  }

  e2e::TemporaryDirectory directory{"pty"};
  std::optional<e2e::PtyProcess> process;
  termios before{};
  std::string first_frame;
};

struct EndingSignal {
  int number;
  int status;
};

void PrintTo(const EndingSignal& c, std::ostream* os) { *os << "signal " << c.number; }

class EndingSignals : public OnAPty, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(EndingSignals, RestoreTheTerminalThenEndAsTheSignalWould) {
  Start();
  kill(process->Pid(), GetParam().number);
  const std::string farewell = process->ReadUntilQuiet(100ms);
  const auto end = process->Wait(2s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, GetParam().status);
  EXPECT_NE(farewell.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(farewell.find("\x1b[?7h"), std::string::npos) << "auto-wrap on again";
  EXPECT_NE(farewell.find("\x1b[0m"), std::string::npos);
  ExpectModesRestored();
}

INSTANTIATE_TEST_SUITE_P(Table, EndingSignals,
                         ::testing::Values(EndingSignal{SIGTERM, 128 + SIGTERM}, EndingSignal{SIGINT, 130},
                                           EndingSignal{SIGHUP, 128 + SIGHUP}, EndingSignal{SIGSEGV, 128 + SIGSEGV}));

// A signal that comes at the menu pass's rename (sent by strace at the
// system call) waits until the pass has deleted the removed players' mail
// and dh.dat and shown "Maintenance complete...", then the terminal is handed
// back and the run ends as the signal asks.
TEST_F(OnAPty, SignalAtTheMenuPassRenameEndsTheRunOnceThePassIsShown) {
  namespace fs = std::filesystem;
  const fs::path game = directory.Path();
  fs::create_directory(game / "DATA");
  fs::create_directory(game / "MAIL");
  game_test::WriteFile(game / "player.dat", game_test::Bytes({{1, 0}, {2, 20}}));
  game_test::WriteFile(game / "MAIL/m1.dat", "for 1");
  game_test::WriteFile(game / "MAIL/m2.dat", "for 2");
  game_test::WriteFile(game / "DATA/dh.dat", "history");
  const std::vector<std::string> strace = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=renameat",
                                           "-e", "inject=renameat:signal=INT:when=1"};
  if (e2e::RunProcess({strace[0], "-qq", "-o", "/dev/null", "true"}).status != 0) GTEST_SKIP() << "strace cannot trace here";
  std::vector<std::string> words = strace;
  words.push_back(CONFIGTOOL_BINARY);
  process.emplace(words, directory.Path());
  before = process->InitialModes();
  ASSERT_NE(process->ReadPastQuiet("Brimox Configuration", 100ms).find("Brimox Configuration"), std::string::npos);

  process->Write("\x1b[B\x1b[B\r");  // the third item: Daily Maintenance
  const std::string shown = process->ReadPastQuiet("Maintenance complete...", 100ms, 20s);
  const auto end = process->Wait(5s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 130);
  const std::size_t report = shown.find("Maintenance complete...");
  ASSERT_NE(report, std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b[?25h", report), std::string::npos) << "the farewell after the report";
  ExpectModesRestored();
  EXPECT_TRUE(fs::exists(game / "MAIL/m1.dat"));
  EXPECT_FALSE(fs::exists(game / "MAIL/m2.dat"));
  EXPECT_FALSE(fs::exists(game / "DATA/dh.dat"));
  EXPECT_EQ(game_test::ReadFile(game / "player.dat"), game_test::Bytes({{1, 1}}));
}

// CONFIGTOOL_CHARSET=cp437 for a terminal in code page 437: the screen's
// bytes are the code page's, box characters included, and a key typed as a
// code page 437 byte (é, 82h) is read as that character.
TEST_F(OnAPty, CharsetSettingSendsAndReadsCodePage437) {
  directory.MakeGameDirectory();
  setenv("CONFIGTOOL_CHARSET", "cp437", 1);
  Start();
  unsetenv("CONFIGTOOL_CHARSET");
  EXPECT_NE(first_frame.find("\xDA"), std::string::npos) << "the box's corner as its byte";
  EXPECT_EQ(first_frame.find("\xE2\x94"), std::string::npos) << "no box character in UTF-8";
  process->Write("\r");  // Setup BBS Nodes
  ASSERT_NE(process->ReadPastQuiet("Install which Node", 100ms).find("Install which Node"), std::string::npos);
  process->Write("3\r");
  ASSERT_NE(process->ReadPastQuiet("Drop File", 100ms).find("Drop File"), std::string::npos);
  process->Write("Caf\x82");
  const std::string typed = process->ReadPastQuiet("Caf", 100ms);
  EXPECT_NE(typed.find("Caf\x82"), std::string::npos) << "the answer as typed";
  kill(process->Pid(), SIGTERM);
  ASSERT_TRUE(process->Wait(2s).has_value());
}

TEST_F(OnAPty, HangupEndsTheRunPromptly) {
  Start();
  process->HangUp();
  const auto end = process->Wait(2s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 128 + SIGHUP);
}

TEST_F(OnAPty, DeadTerminalEndsTheRunWhereHangupsAreIgnored) {
  Start(SIGHUP);  // as under nohup: the read error must end it, not spin
  process->HangUp();
  const auto end = process->Wait(2s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->status, 1);
  // Ended at once, not after spinning on the dead terminal.
  EXPECT_LT(end->usage.ru_utime.tv_sec + end->usage.ru_stime.tv_sec, 1);
}

}  // namespace
