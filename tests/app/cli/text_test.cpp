// The command line's small pieces: how the game's texts and file names are
// shown, which file names are the game's numbered ones, how -C and backup
// paths are taken, and what the command line is read as.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/cli/command_line_options.h"
#include "app/cli/host_path.h"
#include "app/cli/run_command.h"
#include "app/cli/report_buffer.h"
#include "app/cli/shown_text.h"
#include "platform/core/text_output.h"
#include "platform/files/file_services.h"
#include "tests/app/cli/cli_harness.h"
#include "platform/host/path_syntax.h"
#include "platform/testing/virtual_wall_clock.h"

namespace {

using namespace app::cli;
using platform::GlyphEncoding;

// The text as the game stores it, one byte to a character, and what a terminal gets for it in the
// given encoding.
struct ShownCase {
  std::string cp437;
  GlyphEncoding encoding;
  std::string shown;
};

class ShownTexts : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTexts, EscapeWhatATerminalActsOn) { EXPECT_EQ(Shown(GetParam().cp437, GetParam().encoding), GetParam().shown); }

TEST(ShownWidth, CountsTheColumnsOfTheShownText) {
  // Columns count, not bytes: the byte 82 is a single letter on the screen, although its UTF-8
  // form takes two bytes.
  EXPECT_EQ(ShownWidth("Caf\x82"), 4u);
  // The literal is split because a hex escape takes in every hex digit after it, and b is one. The
  // escape code is shown as four characters, so the width is 1 + 4 + 1 = 6.
  EXPECT_EQ(ShownWidth("a\x1b" "b"), 6u);  // a, \x1b, b
  std::string padded;
  // The padding is reckoned from the shown width: \x1b takes four of the six columns and two
  // spaces fill the rest. Reckoned from the one stored byte it would be five spaces.
  AppendShownPadded(padded, "\x1b", 6, GlyphEncoding::kUtf8);
  EXPECT_EQ(padded, "\\x1b  ");
}

// Only control codes are escaped. A backslash of the text stays single, so a DOS path reads as it
// was typed. The case with a NUL gives its length, 3, because a string made from the bare literal
// would end after the a. With kCp437 the byte 82 goes out unchanged, while the escape code is
// still written out as text.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownTexts,
    ::testing::Values(ShownCase{"Plain Name", GlyphEncoding::kUtf8, "Plain Name"},
                      ShownCase{"\x1b[31mRed", GlyphEncoding::kUtf8, "\\x1b[31mRed"},
                      ShownCase{std::string("a\0b", 3), GlyphEncoding::kUtf8, "a\\x00b"},
                      ShownCase{"del\x7f", GlyphEncoding::kUtf8, "del\\x7f"},
                      ShownCase{"C:\\BBS\\DOOR.SYS", GlyphEncoding::kUtf8, "C:\\BBS\\DOOR.SYS"},
                      ShownCase{"Caf\x82 \xc9\xcd\xbb", GlyphEncoding::kUtf8, "Caf\u00e9 \u2554\u2550\u2557"},
                      ShownCase{"\x9b" "2J", GlyphEncoding::kUtf8, "\u00a22J"},  // the 8-bit CSI is a cent sign here
                      ShownCase{"Caf\x82\x1b", GlyphEncoding::kCp437, "Caf\x82\\x1b"}));

struct FileNameCase {
  std::string name;
  std::string shown;
};

class ShownFileNames : public ::testing::TestWithParam<FileNameCase> {};

// File names are read as UTF-8, not as code page 437, so they have a function and a table of their
// own.
TEST_P(ShownFileNames, KeepUtf8AndEscapeTheRest) { EXPECT_EQ(ShownFileName(GetParam().name), GetParam().shown); }

// The last two cases are escaped for different reasons. The bytes c2 9b are well-formed UTF-8, but
// for a control character (U+009B), so both are written out. The byte ff occurs nowhere in UTF-8,
// and c3 begins a character of two bytes whose second is missing at the end of the name.
INSTANTIATE_TEST_SUITE_P(Table, ShownFileNames,
                         ::testing::Values(FileNameCase{"MAIL/m3.dat", "MAIL/m3.dat"},
                                           FileNameCase{"h\u00f6hle", "h\u00f6hle"},
                                           FileNameCase{"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
                                           FileNameCase{"c1\xc2\x9b", "c1\\xc2\\x9b"},
                                           FileNameCase{"bad\xff\xc3", "bad\\xff\\xc3"}));

TEST(Utf8OfCp437, KeepsControlCodesForTheJsonWriterToEscape) {
  // Here the escape code comes through as the raw byte, where Shown would write \x1b; only the
  // letter is converted. Escaping at this point as well would make the JSON writer escape the
  // backslash again.
  EXPECT_EQ(Utf8OfCp437("\x1b" "Caf\x82"), "\x1b" "Caf\u00e9");
}

TEST(BesideNames, AreTheHiddenFilesOfTheAtomicWrites) {
  EXPECT_TRUE(platform::IsBesideName(".umn.dat.1234-0.new"));
  // The name in the middle may hold dots of its own; the two numbers are the last part before
  // .new.
  EXPECT_TRUE(platform::IsBesideName(".node3.cfg.77-12.new"));
  // Each of these breaks one part of the form: no leading dot, no pair of numbers, a letter for
  // the second number, an empty name in the middle, an ordinary hidden file, and another ending.
  for (const char* other : {"umn.dat.1234-0.new", ".umn.dat.new", ".umn.dat.12-x.new", "..12-0.new", ".keep", ".a.1-1.old"})
    EXPECT_FALSE(platform::IsBesideName(other)) << other;
}

TEST(HostPaths, AreTakenFromTheStartDirectoryLexically) {
  EXPECT_EQ(HostPathFrom("/home/sysop", "games/brimox"), "/home/sysop/games/brimox");
  // Step by step: .. takes sysop away, bbs is added, the single dot adds nothing and the slash at
  // the end is dropped. The paths are worked out as text, so none of these directories has to
  // exist.
  EXPECT_EQ(HostPathFrom("/home/sysop", "../bbs/./brimox/"), "/home/bbs/brimox");
  EXPECT_EQ(HostPathFrom("/home/sysop", "."), "/home/sysop");
  // Going up from the root stays at the root, however many times it is asked for.
  EXPECT_EQ(HostPathFrom("/", "../.."), "/");
  // Asked at run time rather than by the preprocessor, so both branches are compiled on every
  // system and only one is run.
  if (platform::host::IsPathSeparator('\\')) {
    // Windows' own forms, as Windows takes them; either separator parts the names.
    struct Case {
      const char* start;
      const char* typed;
      const char* host;
    };
    // The results have forward slashes and a capital drive letter, whatever was typed:
    // d:/bbs//brimox gives D:/bbs/brimox, the doubled slash merged. A drive without a slash after
    // it is relative, so c:..\bbs goes up from C:/Users/sysop to C:/Users and then into bbs. The
    // two slashes before a server's name are kept, since they mark a share. The list lives as long
    // as the loop does.
    for (const Case& c : {
             Case{"C:/Users/sysop", "D:\\bbs\\.\\brimox\\", "D:/bbs/brimox"},
             Case{"C:/Users/sysop", "d:/bbs//brimox", "D:/bbs/brimox"},
             Case{"C:/Users/sysop", "\\\\server\\share\\brimox", "//server/share/brimox"},
             Case{"C:/Users/sysop", "games\\brimox", "C:/Users/sysop/games/brimox"},
             // The root of the current directory's drive, or share.
             Case{"C:/Users/sysop", "\\BBS\\BRIMOX", "C:/BBS/BRIMOX"},
             Case{"C:/Users/sysop", "/BBS/../GAMES", "C:/GAMES"},
             Case{"//server/share/home", "\\BBS", "//server/share/BBS"},
             // The current directory of drive C, which is the current drive here.
             Case{"C:/Users/sysop", "C:BBS\\BRIMOX", "C:/Users/sysop/BBS/BRIMOX"},
             Case{"C:/Users/sysop", "c:..\\bbs", "C:/Users/bbs"},
             Case{"C:/Users/sysop", "C:", "C:/Users/sysop"},
             // The verbatim forms, and the device form beside them.
             Case{"C:/Users/sysop", "\\\\?\\C:\\BBS\\BRIMOX", "C:/BBS/BRIMOX"},
             Case{"C:/Users/sysop", "\\\\?\\d:", "D:/"},
             Case{"C:/Users/sysop", "\\\\?\\UNC\\server\\share\\BBS", "//server/share/BBS"},
             Case{"C:/Users/sysop", "\\\\.\\C:\\BBS", "C:/BBS"},
         }) {
      EXPECT_EQ(HostPathFrom(c.start, c.typed), c.host) << c.typed << " from " << c.start;
    }
  } else {
    // An absolute path replaces the start directory altogether, and the doubled slash counts as
    // one.
    EXPECT_EQ(HostPathFrom("/home/sysop", "/bbs//brimox"), "/bbs/brimox");
    // A backslash is part of a name.
    EXPECT_EQ(HostPathFrom("/home/sysop", "a\\b"), "/home/sysop/a\\b");
  }
}

// The words after the program's name, as plain pointers because that is what argv holds. command
// stays empty for a line that names no command.
struct ParseCase {
  std::vector<const char*> arguments;
  Invocation invocation;
  const char* command = "";  // kCommand: the command's name
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  for (const char* a : c.arguments) *os << '"' << a << "\" ";
}

class CommandLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLines, AreReadAs) {
  // The parser is given the words as main gets them, so the program's name has to stand first;
  // without it the first word of the case would take its place.
  std::vector<const char*> argv{"configtool"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(line.invocation, GetParam().invocation) << line.text;
  // The right side is a std::string so that the characters are compared, not two pointers. A line
  // with no entry counts as the empty name.
  EXPECT_EQ(line.entry == nullptr ? "" : line.entry->name, std::string(GetParam().command));
  // command is set exactly when the line is a command, so a caller may follow the pointer once it
  // has seen kCommand.
  EXPECT_EQ(line.command != nullptr, line.invocation == Invocation::kCommand);
}

// Some pairs mark where a rule ends. /M is taken in either case and with spaces before it, but not
// with one after it; the names of commands are taken in lower case only. A single empty word
// counts as no words at all. A value that begins with a dash is joined to its option by an equals
// sign, as in --bbs-name=-x.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    ::testing::Values(ParseCase{{}, Invocation::kConsole}, ParseCase{{""}, Invocation::kConsole},
                      ParseCase{{"/M"}, Invocation::kUnattended}, ParseCase{{"/m"}, Invocation::kUnattended},
                      ParseCase{{"  /m"}, Invocation::kUnattended},
                      ParseCase{{"-C", "/bbs", "/M"}, Invocation::kUnattended},
                      ParseCase{{"--game-dir=/bbs"}, Invocation::kConsole}, ParseCase{{"/M "}, Invocation::kUsageError},
                      ParseCase{{"-M"}, Invocation::kUsageError}, ParseCase{{"/MX"}, Invocation::kUsageError},
                      ParseCase{{"/?"}, Invocation::kHelp}, ParseCase{{"--version"}, Invocation::kVersion},
                      ParseCase{{"--version", "x"}, Invocation::kUsageError},
                      ParseCase{{"nodes"}, Invocation::kCommand, "nodes"},
                      ParseCase{{"-C", "x", "check", "--fix"}, Invocation::kCommand, "check"},
                      ParseCase{{"node", "1", "--bbs-name=-x"}, Invocation::kCommand, "node"},
                      ParseCase{{"NODES"}, Invocation::kUsageError}, ParseCase{{"nodes", "/M"}, Invocation::kUsageError}));

// The options reach the command the words name: the one given keeps its
// value (an empty one too, which the command then refuses), the others keep
// the node's.
TEST(CommandLines, KeepTheOptionsGiven) {
  // The vector is taken by value so that the program's name can be put in front. It is gone when
  // the call returns, but the words are literals, whose characters last.
  const auto parse = [](std::vector<const char*> words) {
    words.insert(words.begin(), "configtool");
    return ParseCommandLine(static_cast<int>(words.size()), words.data());
  };
  const CommandLine line = parse({"-C", "../g", "node", "3", "--sysop-last", "Lee", "--json"});
  ASSERT_EQ(line.invocation, Invocation::kCommand);
  // Only the text of -C is checked. The command below works in the game's own directory, because
  // the context is built by hand around files.
  EXPECT_EQ(line.game_directory, "../g");

  cli_test::Game game;
  // Kay is the only one of the four answers that the parsed line replaces, so the other three show
  // that what is not given is kept.
  game.WriteNode(3, {"C:\\DOOR.SYS", "The Pit", "Ann", "Kay"});
  platform::FileServices files(platform::host::RealHost(), game.Path());
  platform::VirtualWallClock clock;
  platform::StringOutput out, err;
  CommandContext context{files, out, err, platform::GlyphEncoding::kUtf8, clock, "/"};
  ASSERT_EQ(RunCommand(*line.command, context), 0) << err.Text();
  EXPECT_EQ(out.Text(),
            "{\"node\":3,\"file\":\"node3.cfg\",\"drop_file\":\"C:\\\\DOOR.SYS\",\"bbs_name\":\"The Pit\","
            "\"sysop_first\":\"Ann\",\"sysop_last\":\"Lee\",\"written\":true}\n");
  EXPECT_EQ(game.Read("node3.cfg"), "C:\\DOOR.SYS\r\nThe Pit\r\nAnn\r\nLee\r\n");

  const CommandLine empty = parse({"node", "3", "--bbs-name", ""});
  // Fresh outputs, so that err2 holds the words of the second run alone.
  platform::StringOutput out2, err2;
  CommandContext context2{files, out2, err2, platform::GlyphEncoding::kUtf8, clock, "/"};
  EXPECT_EQ(RunCommand(*empty.command, context2), 2);
  EXPECT_EQ(err2.Text(), "configtool: --bbs-name: an answer is needed\n");
}

// A report's block: full at its size, with room behind for one more piece;
// a text larger than the room makes it grow, keeping what it holds.
TEST(ReportBuffer, KeepsRoomForAPieceAndGrowsForALargerText) {
  // Full at 8 bytes, with 4 more behind. The first append leaves 5, which is below 8, so the
  // buffer is not yet full.
  ReportBuffer buffer(8, 4);
  buffer.Append("12345");
  EXPECT_FALSE(buffer.Full());
  // Written straight into the room behind, without Append: 5 + 4 = 9 bytes, past the 8 but within
  // the 12 there are. The bytes count only once SetEnd has moved the end past them.
  std::memcpy(buffer.End(), "6789", 4);
  buffer.SetEnd(buffer.End() + 4);
  EXPECT_TRUE(buffer.Full());
  // 9 + 100 bytes are more than the 12 there are, so the buffer has to grow and carry the first
  // nine over.
  const std::string large(100, 'x');
  buffer.Append(large);
  EXPECT_EQ(buffer.Text(), "123456789" + large);
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
  buffer.Append("ab");
  EXPECT_EQ(buffer.Text(), "ab");
}

}  // namespace
