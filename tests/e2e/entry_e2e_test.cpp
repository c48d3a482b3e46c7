// The binary's entry outside a terminal: information switches, the refusal
// of the interactive console, and plain lines for the unattended run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/tmux_harness.h"

namespace {

struct SwitchCase {
  const char* argument;
  const char* output_start;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.argument; }

class InformationSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(InformationSwitches, PrintAndEndWithStatus0) {
  e2e::TemporaryDirectory directory("switch");
  const e2e::ProcessResult result = e2e::RunProcess({CONFIGTOOL_BINARY, GetParam().argument}, "", directory.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output.rfind(GetParam().output_start, 0), 0u) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Table, InformationSwitches,
                         ::testing::Values(SwitchCase{"/?", "Usage: configtool"}, SwitchCase{"-h", "Usage: configtool"},
                                           SwitchCase{"--help", "Usage: configtool"},
                                           SwitchCase{"--version", "configtool 1."}));

TEST(Entry, InteractiveConsoleRefusesWithoutATerminal) {
  e2e::TemporaryDirectory directory("refuse");
  // More input than a pipe holds: the refusal comes before any of it is read.
  const std::string keys(256 * 1024, '\r');
  const e2e::ProcessResult result = e2e::RunProcess({CONFIGTOOL_BINARY}, keys, directory.Path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "");  // the message goes to standard error
}

TEST(Entry, HelpNamesEveryExitStatus) {
  e2e::TemporaryDirectory directory("help");
  const std::string help = e2e::RunProcess({CONFIGTOOL_BINARY, "--help"}, "", directory.Path()).output;
  for (const char* status : {"0  ", "1  ", "2  "})
    EXPECT_NE(help.find(std::string("\n  ") + status), std::string::npos) << status << "in:\n" << help;
  EXPECT_NE(help.find("without a terminal"), std::string::npos) << help;
}

TEST(Entry, UnattendedRunWithoutATerminalWritesNoEscapeSequences) {
  e2e::TemporaryDirectory directory("cron");
  std::filesystem::create_directory(directory.Path() + "/DATA");
  std::filesystem::create_directory(directory.Path() + "/MAIL");
  const e2e::ProcessResult result = e2e::RunProcess({CONFIGTOOL_BINARY, "/m"}, "", directory.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("Maintenance complete..."), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\f'), std::string::npos) << result.output;
}

// An empty folder (or a mount point with nothing mounted) is no game
// directory: /M refuses it, creates nothing there and does not report success.
TEST(Entry, UnattendedRunRefusesAFolderThatIsNoGameDirectory) {
  e2e::TemporaryDirectory directory("empty");
  const e2e::ProcessResult result = e2e::RunProcess({CONFIGTOOL_BINARY, "/M"}, "", directory.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("\r\nNot a game directory in module CONFIG   at address "), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("Maintenance complete..."), std::string::npos) << result.output;
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path())) << "no player.dat, no maint.tmp";
}

}  // namespace
