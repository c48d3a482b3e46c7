// The command line as the binary reads it: what it does not understand is a
// usage error (status 2) that says what, changes nothing and never echoes a
// control character; every command has its --help; the manual page and the
// bash completion know every command and option the help names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

// A command line that has to be refused. said is a part of the message, enough to tell that the
// refusal is for the reason the case is about.
struct UsageCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* said;  // in the message on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.label; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Windows hands a program its words as UTF-16 text, so bytes that are no
// text cannot reach it there.
constexpr bool kArgumentsAreText = CONFIGTOOL_ARGUMENTS_ARE_TEXT;

TEST_P(UsageErrors, SayWhatAndChangeNothing) {
  // The cases to skip are known by their expected message, so its wording here must stay the same
  // as in the table.
  if (kArgumentsAreText && std::string(GetParam().said) == "not text in the locale's encoding") {
    GTEST_SKIP() << "this system's arguments are text: bytes that are none cannot be given";
  }
  // There is something of each kind to lose: player records, mail and a node file. Node 1 exists,
  // so a case about one bad answer for it is refused for that answer; node 2 does not, which the
  // case that needs all four answers relies on.
  Game game({{1, 0}, {2, 6}, {3, 20}});
  game.WriteMail(3);
  game.WriteNode(1, {"C:\\DOOR.SYS", "The Pit", "Ann", "Lee"});
  const Tree before = game.Picture();
  const Result run = game.Configtool(GetParam().arguments);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
  // The message may show an escape code written out as text, but the raw byte must not be in it.
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "a control character reached the terminal";
  // All that is said goes to standard error, so a script that reads the output gets nothing it
  // could take for a report.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(game.Picture(), before);
}

// One character more than the 60 an answer may have.
const std::string k61(61, 'x');

// Some cases look alike but meet different checks: node 100 is refused for its length, node 0 for
// its value. The characters U+266A and U+2302 are the pictures that code page 437 has for the
// control codes 0D and 7F, so they are refused as control characters although they arrive as
// ordinary text. The general option -C is understood before the command, not after it.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{"unknown option", {"--foo"}, "not understood: --foo"},
        UsageCase{"unknown switch", {"/X"}, "not understood: /X"},
        UsageCase{"/M with more", {"/M", "extra"}, "not understood: extra"},
        UsageCase{"escape sequence", {"\x1b[2J"}, "not understood: \\x1b[2J"},
        UsageCase{"unknown command option", {"nodes", "--foo"}, "--foo"},
        UsageCase{"option after the command", {"nodes", "-C", "/tmp"}, "-C"},
        UsageCase{"node without N", {"node"}, "N is required"},
        UsageCase{"node 0 written", {"node", "0", "--bbs-name", "Pit"}, "\"0\" is not above 0"},
        UsageCase{"node -1", {"node", "-1"}, "not above 0"},
        UsageCase{"node ab", {"node", "ab"}, "not above 0"},
        UsageCase{"node of three characters", {"node", "100"}, "at most 2 characters"},
        UsageCase{"empty answer", {"node", "1", "--bbs-name", ""}, "--bbs-name: an answer is needed"},
        UsageCase{"answer of spaces", {"node", "1", "--sysop-first", "   "}, "--sysop-first: an answer is needed"},
        UsageCase{"answer too long", {"node", "1", "--bbs-name", k61}, "at most 60 characters"},
        UsageCase{"escape in an answer", {"node", "1", "--bbs-name", "The \x1b[31mPit"}, "control characters"},
        UsageCase{"tab in an answer", {"node", "1", "--sysop-last", "Le\te"}, "control characters"},
        UsageCase{"control picture in an answer", {"node", "1", "--bbs-name", "Pit \u266a"}, "control characters"},
        UsageCase{"DEL's picture in an answer", {"node", "1", "--bbs-name", "Pit \u2302"}, "control characters"},
        UsageCase{"no code page 437 form", {"node", "1", "--bbs-name", "\u65e5\u672c"}, "no code page 437 form"},
        UsageCase{"no UTF-8", {"node", "1", "--bbs-name", "Pit \xff"}, "not text in the locale's encoding"},
        UsageCase{"new node with one answer", {"node", "2", "--bbs-name", "New"}, "needs all four"},
        UsageCase{"wait below 0", {"maintain", "--wait", "-1"}, "--wait"},
        UsageCase{"wait not a number", {"maintain", "--wait", "soon"}, "--wait"},
        UsageCase{"reset without --yes", {"reset"}, "it needs --yes"},
        UsageCase{"reset --backup without --yes", {"reset", "--backup", "/tmp"}, "it needs --yes"},
        UsageCase{"backup without DIR", {"backup"}, "DIR is required"},
        UsageCase{"backup keeping none", {"backup", "/tmp", "--keep", "0"}, "--keep: Value 0 not in range"},
        UsageCase{"backup keeping a word", {"backup", "/tmp", "--keep", "all"}, "--keep"},
        UsageCase{"reset --backup keeps nothing", {"reset", "--yes", "--backup", "/tmp", "--keep", "2"}, "--keep"},
        UsageCase{"check with more", {"check", "extra"}, "extra"},
        UsageCase{"-C without DIR", {"-C"}, "--game-dir"}));

// An unset variable in a cron line gives -C an empty DIR: that never means
// the directory the job starts in, which may well be a game.
TEST(EmptyGameDirectory, IsNeverTheCurrentOne) {
  // The run below starts inside this game, so an empty DIR taken for the current directory would
  // let the reset go through and change the files.
  Game game({{1, 0}});
  game.WriteMail(1);
  const Tree before = game.Picture();
  // Both spellings of the option. In the second, MAIL comes right after the empty value and must
  // not be taken for the directory in its place.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-C", "", "reset", "--yes"}, {"--game-dir=", "MAIL", "reset", "--yes"}}) {
    const Result run = Configtool(arguments, game.Path());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("the directory is empty"), std::string::npos) << run.err;
    EXPECT_EQ(game.Picture(), before);
  }
}

// usage is what the help has to begin with, not just a part of it.
struct HelpCase {
  std::vector<std::string> arguments;
  const char* usage;
};

void PrintTo(const HelpCase& c, std::ostream* os) {
  for (const auto& a : c.arguments) *os << a << ' ';
}

class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, PrintsUsageAndEveryExitStatus) {
  // No game is laid out, and one case even names a directory that does not exist: help is given
  // before any game is needed.
  const Result run = Configtool(GetParam().arguments);
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 looks only at the start of the text, so this holds just when the output
  // begins with the expected words.
  EXPECT_EQ(run.out.rfind(GetParam().usage, 0), 0u) << run.out;
  for (const char* status : {"0 ", "1 ", "2 ", "3 ", "75 "}) EXPECT_NE(run.out.find(status), std::string::npos) << status;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Help,
    ::testing::Values(HelpCase{{"--help"}, "Usage: configtool"}, HelpCase{{"/?"}, "Usage: configtool"},
                      HelpCase{{"-C", "/nonexistent", "--help"}, "Usage: configtool"},
                      HelpCase{{"nodes", "--help"}, "Every node"}, HelpCase{{"node", "--help"}, "Node N"},
                      HelpCase{{"players", "--help"}, "Every record"}, HelpCase{{"maintain", "--help"}, "The daily"},
                      HelpCase{{"reset", "--help"}, "The menu's game reset"},
                      HelpCase{{"backup", "--help"}, "A consistent copy"},
                      HelpCase{{"check", "-h"}, "A health report"}));

// The commands and the options their help names, taken from the binary.
std::map<std::string, std::set<std::string>> CommandsAndOptions() {
  // Taken from the running program, so a new command or option makes the documentation tests fail
  // until it is written up. The general options are kept under the empty name.
  const std::string help = Configtool({"--help"}).out;
  std::map<std::string, std::set<std::string>> commands;
  // A command's line has exactly two spaces before the name; a continuation line set further in
  // does not match.
  const std::regex command_line("^  ([a-z]+) ");
  const std::regex option("(--[a-z][a-z-]*|-C)");
  std::istringstream in(help);
  // Only the lines from the one that begins with "Commands" up to the next empty line name
  // commands. Elsewhere in the help an indented word could match the same pattern.
  bool in_commands = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Commands", 0) == 0) in_commands = true;
    if (line.empty()) in_commands = false;
    std::smatch m;
    // Indexing alone makes the entry, so a command is in the map even if its help names no option.
    if (in_commands && std::regex_search(line, m, command_line)) commands[m[1]];
  }
  for (auto& [command, options] : commands) {
    // Kept in a variable because the regex iterator only refers to the text; a temporary would be
    // gone before the first step of the loop. An option named several times is stored once, as
    // options is a set.
    const std::string text = Configtool({command, "--help"}).out;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.insert((*it)[1]);
  }
  // Added after the loop over the commands: an empty name already in the map would be run there as
  // a command.
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    commands[""].insert((*it)[1]);
  return commands;
}

TEST(Documentation, ManualPageShowsEveryCommandOptionExitStatusAndACronExample) {
  if (::system("command -v man > /dev/null") != 0) GTEST_SKIP() << "man is not installed (Debian package man-db)";
  const std::string page = std::string(CONFIGTOOL_SOURCE_DIR) + "/doc/configtool.1";
  std::string shown;
  {
    // col -b takes out the overstriking man uses for bold and underlined text, without which a
    // plain search could miss a word. Standard error is joined to the page, so what man complains
    // of ends up in shown and the check for "warning" can see it. The fixed width keeps the line
    // breaks the same from one terminal to another.
    const std::string command = "MANWIDTH=80 man -l '" + page + "' 2>&1 | col -b";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) shown.append(buffer, got);
    ASSERT_EQ(::pclose(pipe), 0) << shown;
  }
  const auto commands = CommandsAndOptions();
  // Without a lower limit, help that was not understood would give an empty map, and the loop
  // below would pass with nothing checked.
  ASSERT_GE(commands.size(), 8u);  // seven commands and the general options
  for (const auto& [command, options] : commands) {
    if (!command.empty()) {
      EXPECT_NE(shown.find(command), std::string::npos) << command;
    }
    for (const std::string& o : options) EXPECT_NE(shown.find(o), std::string::npos) << command << " " << o;
  }
  const std::size_t statuses = shown.find("EXIT STATUS");
  ASSERT_NE(statuses, std::string::npos);
  // The statuses are looked for in their own section, since digits such as 0 and 1 occur elsewhere
  // on the page. If no ENVIRONMENT is found, the length is still larger than what is left, and the
  // section runs to the end of the page.
  const std::string section = shown.substr(statuses, shown.find("ENVIRONMENT") - statuses);
  for (const char* status : {"0", "1", "2", "3", "75"})
    EXPECT_TRUE(std::regex_search(section, std::regex(std::string("\n\\s+") + status + "\\s"))) << "exit status " << status;
  EXPECT_NE(shown.find("5 0 * * *"), std::string::npos) << "a cron example";
  EXPECT_EQ(shown.find("warning"), std::string::npos) << shown;
}

TEST(Documentation, BashCompletionOffersEveryCommandAndOption) {
  std::ifstream in(std::string(CONFIGTOOL_SOURCE_DIR) + "/doc/configtool.bash-completion");
  // A file that cannot be opened reads as an empty string, which the next line turns into a
  // failure.
  const std::string completion((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(completion.empty());
  for (const auto& [command, options] : CommandsAndOptions()) {
    // The general options have no command name, and searching for an empty string would succeed in
    // any text.
    if (!command.empty()) {
      EXPECT_NE(completion.find(command), std::string::npos) << command;
    }
    for (const std::string& o : options) EXPECT_NE(completion.find(o), std::string::npos) << command << " " << o;
  }
}

}  // namespace
}  // namespace cli_test
