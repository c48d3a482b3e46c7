// The bytes ConfigTool writes are the same on every system: each line ends
// in LF alone, on standard output and error alike, whether the text comes
// from the command line's reports or from the messages, the help and the
// plain lines written before or beside them. The fatal report's own CR LF
// stays as it is, never doubled.
#include <gtest/gtest.h>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

// What -C names, if anything.
enum class GameDirectory { kNone, kGame, kMissing };

struct LineEndCase {
  const char* label;
  GameDirectory directory;
  std::vector<std::string> arguments;
  int status;
  const char* out;  // a text standard output holds ("": it stays empty)
  const char* err;  // the same for standard error
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.label; }

// The stream holds `expected` (or nothing, where that is empty), its last
// line ended, and no CR anywhere.
void ExpectLfLines(const std::string& stream, const std::string& expected, const char* name) {
  if (expected.empty()) {
    EXPECT_EQ(stream, "") << name;
    return;
  }
  EXPECT_NE(stream.find(expected), std::string::npos) << name << ": " << ::testing::PrintToString(stream);
  EXPECT_TRUE(stream.ends_with('\n')) << name << ": " << ::testing::PrintToString(stream);
  EXPECT_EQ(stream.find('\r'), std::string::npos) << name << ": " << ::testing::PrintToString(stream);
}

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, AreLfAloneOnBothStreams) {
  const LineEndCase& c = GetParam();
  const Game game;
  const Folder folder;
  std::vector<std::string> arguments = c.arguments;
  if (c.directory == GameDirectory::kGame) arguments.insert(arguments.begin(), {"-C", game.Path()});
  if (c.directory == GameDirectory::kMissing) arguments.insert(arguments.begin(), {"-C", folder.Path() + "/none"});
  const Result run = Configtool(arguments);
  EXPECT_EQ(run.status, c.status) << run.err;
  ExpectLfLines(run.out, c.out, "standard output");
  ExpectLfLines(run.err, c.err, "standard error");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineEnds,
    ::testing::Values(
        LineEndCase{"--help", GameDirectory::kNone, {"--help"}, 0, "Usage: configtool", ""},
        LineEndCase{"a command's help", GameDirectory::kNone, {"check", "--help"}, 0, "A health report", ""},
        LineEndCase{"--version", GameDirectory::kNone, {"--version"}, 0, "configtool ", ""},
        LineEndCase{"a usage error", GameDirectory::kNone, {"nodes", "--foo"}, 2, "", "--foo"},
        LineEndCase{"a missing game directory", GameDirectory::kMissing, {"nodes"}, 1, "", ": Path not found\n"},
        LineEndCase{"the console without a terminal", GameDirectory::kGame, {}, 2, "", "needs a terminal"},
        LineEndCase{"the unattended run's plain lines", GameDirectory::kGame, {"/M"}, 0, "Maintenance complete...",
                    ""},
        LineEndCase{"a command's report", GameDirectory::kGame, {"check"}, 3, "Game directory ", ""}));

// The unattended run in a folder that is no game directory ends in the fatal
// report, CR LF before and after its line as the game's own programs end it,
// after plain lines that end in LF.
TEST(LineEnds, TheFatalReportKeepsItsOwnCrLf) {
  const Folder empty;
  const Result run = Configtool({"-C", empty.Path(), "/M"});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::size_t report = run.out.find("\r\nNot a game directory in module CONFIG   at address ");
  ASSERT_NE(report, std::string::npos) << ::testing::PrintToString(run.out);
  EXPECT_EQ(run.out.substr(0, report).find('\r'), std::string::npos) << ::testing::PrintToString(run.out);
  const std::string line = run.out.substr(report + 2);
  ASSERT_TRUE(line.ends_with("\r\n")) << ::testing::PrintToString(run.out);
  EXPECT_EQ(line.substr(0, line.size() - 2).find_first_of("\r\n"), std::string::npos)
      << ::testing::PrintToString(run.out);
}

}  // namespace
}  // namespace cli_test
