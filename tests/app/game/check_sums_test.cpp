// SHA256SUMS as a restore reads it: the lines sha256sum writes for the
// game's files are taken, and every other line refuses the whole list.
#include <gtest/gtest.h>

#include <string>

#include "app/game/check_sums.h"
#include "platform/core/fatal_error.h"

namespace {

// Feeds ParseCheckSums hand-built lists and checks both outcomes. One test parses five good lines
// and compares the entries that come back; a parameterized test runs a table of bad lists, each of
// which must throw FatalError with the expected words. Line wraps a path in an otherwise
// well-formed line around this one digest, so a case built with it can go wrong only through its
// paths.
const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Two spaces part digest and path, and the line feed belongs to the line; cases that break the
// digest, the separator or the ending are put together by hand instead.
std::string Line(const std::string& path) { return kDigest + "  " + path + "\n"; }

TEST(CheckSums, TakesEveryKindOfGameFileInItsOrder) {
  const auto listed = app::game::ParseCheckSums(Line("player.dat") + Line("node12.cfg") + Line("DATA/umn.dat") +
                                                Line("MAIL/m3.dat") + Line("MAIL/M4.DAT"));
  // An assert, not an expect: a shorter list must end the test before listed[4] is read out of
  // range.
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[0].path, "player.dat");
  EXPECT_EQ(listed[1].path, "node12.cfg");
  EXPECT_EQ(listed[2].path, "DATA/umn.dat");
  EXPECT_EQ(listed[3].path, "MAIL/m3.dat");
  EXPECT_EQ(listed[4].path, "MAIL/M4.DAT");
  EXPECT_EQ(listed[0].digest, kDigest);
}

struct RefusedCase {
  const char* name;
  std::string text;
  // Matched as a part of the message, so a case may leave out the leading SHA256SUMS.
  const char* said;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CheckSumsRefuse : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CheckSumsRefuse, TheWholeList) {
  const RefusedCase& c = GetParam();
  try {
    app::game::ParseCheckSums(c.text);
    ADD_FAILURE() << "taken";
  } catch (const platform::FatalError& error) {
    EXPECT_NE(error.Message().find(c.said), std::string::npos) << error.Message();
  }
}

const std::string kUpper = "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08";

INSTANTIATE_TEST_SUITE_P(
    Table, CheckSumsRefuse,
    ::testing::Values(
        RefusedCase{"empty", "", "SHA256SUMS: lists no file"},
        RefusedCase{"upper-case digest", kUpper + "  player.dat\n", "SHA256SUMS line 1: not 64"},
        RefusedCase{"short digest", kDigest.substr(1) + "  player.dat\n", "line 1: not 64"},
        RefusedCase{"one space", kDigest + " player.dat\n", "line 1: not 64"},
        RefusedCase{"binary mark", kDigest + " *player.dat\n", "line 1: not 64"},
        RefusedCase{"no path", kDigest + "  \n", "line 1: not 64"},
        RefusedCase{"no line feed at the end", Line("player.dat") + kDigest + "  node1.cfg", "line 2: no line feed"},
        RefusedCase{"carriage return", kDigest + "  player.dat\r\n", "line 1: a control character"},
        RefusedCase{"absolute", Line("/etc/shadow"), "line 1: an absolute path"},
        RefusedCase{"drive letter", Line("C:player.dat"), "line 1: an absolute path"},
        RefusedCase{"dot dot", Line("MAIL/../player.dat"), "line 1: \"..\" in the path"},
        RefusedCase{"dot dot alone", Line("DATA/.."), "line 1: \"..\" in the path"},
        RefusedCase{"backslash", Line("MAIL\\m1.dat"), "line 1: a backslash"},
        RefusedCase{"escape", Line("MAIL/m\x1b" "1.dat"), "line 1: a control character"},
        RefusedCase{"sub-folder", Line("MAIL/old/m1.dat"), "line 1: not a file of the game"},
        RefusedCase{"hidden", Line("DATA/.umn.dat.restore"), "line 1: not a file of the game"},
        RefusedCase{"the folder itself", Line("DATA/"), "line 1: not a file of the game"},
        RefusedCase{"another file", Line("cfgtool.log"), "line 1: not a file of the game"},
        RefusedCase{"a node file with a leading zero", Line("node01.cfg"), "line 1: not a file of the game"},
        RefusedCase{"twice in two cases", Line("MAIL/m1.dat") + Line("MAIL/M1.DAT"), "line 2: the file MAIL/M1.DAT is listed twice"}));

}  // namespace
