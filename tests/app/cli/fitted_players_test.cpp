// `players` on a terminal narrower than its full table: every line fits the
// terminal (80 columns at least), names are cut at a whole glyph or escape
// and marked; a pipe, a file, --wide and --json get what they always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line_options.h"
#include "app/cli/fitted_player_lines.h"
#include "app/cli/run_command.h"
#include "platform/core/text_output.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_wall_clock.h"
#include "tests/app/cli/cli_harness.h"

namespace {

using app::cli::FittedPlayerLines;
using app::game::PassOutcome;
using app::game::PlayerRecord;
using platform::GlyphEncoding;

// Columns a line takes on the terminal: one per glyph, however many bytes
// the encoding gives it; the line end takes none.
std::size_t Columns(const std::string& line, GlyphEncoding encoding) {
  std::size_t columns = 0;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') continue;
    if (encoding == GlyphEncoding::kCp437 || (byte & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

struct Player {
  std::string name_a, name_b;
  std::int16_t idle;
};

app::game::PlayerRecordBytes Record(const Player& player) {
  PlayerRecord record;
  record.name_a.fill(' ');
  record.name_b.fill(' ');
  std::copy_n(player.name_a.begin(), std::min(player.name_a.size(), record.name_a.size()), record.name_a.begin());
  std::copy_n(player.name_b.begin(), std::min(player.name_b.size(), record.name_b.size()), record.name_b.begin());
  record.idle_days = player.idle;
  return record.Encode();
}

std::string Line(FittedPlayerLines& lines, long long number, const Player& player,
                 PassOutcome menu = PassOutcome::kRemoved, PassOutcome unattended = PassOutcome::kBlanked) {
  char line[app::cli::kLongestPlayerLine];
  return std::string(line, lines.PutPlayerLine(line, number, Record(player), menu, unattended));
}

// Names that fill their fields, in plain bytes, escapes (four columns a
// byte), glyphs of several UTF-8 bytes, and the widest numbers.
const std::vector<Player> kHardPlayers = {
    {std::string(30, 'A'), std::string(20, 'B'), 3},
    {std::string(30, '\x1b'), std::string(20, '\x7f'), -32768},
    {std::string(30, '\xdb'), std::string(20, '\xb0'), 32767},
    {"Ann", "", 0},
    {"", "Bo", 99},
};

struct WidthCase {
  int terminal;     // the terminal's columns
  std::size_t fit;  // the table's width
};

class FittedWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(FittedWidths, EveryLineFitsTheTerminal) {
  for (const GlyphEncoding encoding : {GlyphEncoding::kUtf8, GlyphEncoding::kCp437}) {
    FittedPlayerLines lines(static_cast<std::size_t>(GetParam().terminal), encoding);
    EXPECT_EQ(Columns(lines.Header(), encoding), GetParam().fit) << lines.Header();
    for (const Player& player : kHardPlayers) {
      const std::string line = Line(lines, 9'999'999, player);
      EXPECT_EQ(Columns(line, encoding), GetParam().fit) << line;
      EXPECT_EQ(line.back(), '\n');
    }
  }
}

// 89 columns hold both names whole; a terminal narrower than 80 gets the
// 80-column table.
INSTANTIATE_TEST_SUITE_P(Table, FittedWidths,
                         ::testing::Values(WidthCase{80, 80}, WidthCase{81, 81}, WidthCase{88, 88},
                                           WidthCase{89, 89}, WidthCase{105, 89}, WidthCase{40, 80},
                                           WidthCase{0, 80}));

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

struct CutCase {
  Player player;
  std::string names;  // both name columns at 80: 24 and 17, two spaces apart
};

class CutNames : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutNames, EndInTheMarkAtAWholeGlyph) {
  FittedPlayerLines lines(80, GlyphEncoding::kUtf8);
  EXPECT_EQ(Line(lines, 42, GetParam().player), "     42  " + GetParam().names + "       7  removed    blanked\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CutNames,
    ::testing::Values(
        // As wide as the columns: whole, no mark.
        CutCase{{"abcdefghijklmnopqrstuvwx", "ABCDEFGHIJKLMNOPQ", 7},
                "abcdefghijklmnopqrstuvwx  ABCDEFGHIJKLMNOPQ"},
        // One more: the last column is the mark.
        CutCase{{"abcdefghijklmnopqrstuvwxy", "ABCDEFGHIJKLMNOPQR", 7},
                "abcdefghijklmnopqrstuvw\u00bb  ABCDEFGHIJKLMNOP\u00bb"},
        // An escape that would reach the last column is left out whole.
        CutCase{{"abcdefghijklmnopqrstu\x1bxyz", "ABCDEFGHIJKLMN\x01Z", 7},
                "abcdefghijklmnopqrstu  \u00bb  ABCDEFGHIJKLMN  \u00bb"},
        // Glyphs of several bytes count one column each.
        CutCase{{std::string(30, '\x82'), "Caf\x82", 7},
                Repeated("\u00e9", 23) + "\u00bb  Caf\u00e9" + std::string(13, ' ')}));

TEST(FittedHeader, NamesTheColumnsThatStay) {
  EXPECT_EQ(FittedPlayerLines(80, GlyphEncoding::kUtf8).Header(),
            " RECORD  NAME A                    NAME B               IDLE  MENU PASS  /M PASS\n");
}

// The command as a terminal, a pipe and the options decide.
struct ReportCase {
  std::optional<int> terminal;
  std::vector<const char*> options;
  bool fitted;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << (c.terminal ? "terminal of " + std::to_string(*c.terminal) : std::string("pipe"));
  for (const char* option : c.options) *os << ' ' << option;
}

std::string Report(const cli_test::Game& game, std::optional<int> terminal, std::vector<const char*> options) {
  std::vector<const char*> words = {"configtool", "players"};
  words.insert(words.end(), options.begin(), options.end());
  const app::cli::CommandLine line = app::cli::ParseCommandLine(static_cast<int>(words.size()), words.data());
  platform::FileServices files(platform::host::RealHost(), game.Path());
  platform::VirtualWallClock clock;
  platform::StringOutput out, err;
  app::cli::CommandContext context{files, out, err, GlyphEncoding::kUtf8, clock, "/"};
  context.terminal_columns = terminal;
  EXPECT_EQ(app::cli::RunCommand(*line.command, context, line.json), 0) << err.Text();
  return out.Text();
}

class PlayersReport : public ::testing::TestWithParam<ReportCase> {
 protected:
  // Long names, and the widest partial record at the end (122 bytes).
  PlayersReport() {
    std::string players;
    for (std::int16_t i = 1; i <= 3; ++i)
      players += cli_test::RecordWithNames({i, static_cast<std::int16_t>(i * 9)}, std::string(30, 'N'),
                                           std::string(20, 'b'));
    game.Write("player.dat", players + std::string(122, 'x'));
  }
  cli_test::Game game;
};

TEST_P(PlayersReport, FitsOnlyATerminalNarrowerThanTheTable) {
  const ReportCase& c = GetParam();
  const std::string report = Report(game, c.terminal, c.options);
  const std::string full = Report(game, std::nullopt, c.options);
  if (!c.fitted) {
    EXPECT_EQ(report, full);
    return;
  }
  EXPECT_NE(report, full);
  const auto width = static_cast<std::size_t>(std::max(*c.terminal, 80));
  for (const std::string& line : cli_test::Lines(report)) {
    EXPECT_LE(Columns(line, GlyphEncoding::kUtf8), width) << line;
  }
  // The totals are the same words, the partial record's line in two.
  std::string totals = full.substr(full.find("\nRecords: "));
  const std::string joined = "whole record: the next";
  ASSERT_NE(totals.find(joined), std::string::npos) << full;
  totals.replace(totals.find(joined), joined.size(), "whole record:\nthe next");
  EXPECT_EQ(report.substr(report.find("\nRecords: ")), totals);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayersReport,
                         ::testing::Values(ReportCase{std::nullopt, {}, false}, ReportCase{80, {}, true},
                                           ReportCase{105, {}, true}, ReportCase{106, {}, false},
                                           ReportCase{80, {"--wide"}, false}, ReportCase{80, {"--json"}, false}));

// The full table in a pipe is the one the record lines have always made.
TEST_F(PlayersReport, InAPipeIsTheFullTable) {
  const std::string report = Report(game, std::nullopt, {});
  EXPECT_EQ(report.substr(0, app::cli::kPlayersHeader.size()), app::cli::kPlayersHeader);
  EXPECT_NE(report.find("\n      1  " + std::string(30, 'N') + "  " + std::string(20, 'b') + "  m1.dat          9  no    "
                                                                                           "removed    stays\n"),
            std::string::npos)
      << report;
}

}  // namespace
