/*
 * Drives the node setup dialogue with scripted keys and checks the panel, the bytes of the node
 * file it writes, and the reports when it cannot write. The base fixture joins a temporary game
 * directory, a device that records the screens it presents, and a host that can be told to fail.
 * Most tests queue all their keys first, call the setup directly, and then look at the closing
 * screen or the directory. Tests that go through RunConfigTool start at the menu, so their keys
 * begin with an extra Enter. Time is the device's own, so waits are checked by its elapsed time.
 */
#include "app/game/node_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/config_tool.h"
#include "app/main_screen.h"
#include "platform/console/keys.h"
#include "platform/core/fatal_error.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/files/file_services.h"
#include "tests/support/node_holding.h"
#include "tests/support/screen_text.h"
#include "tests/support/snapshot_console_device.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/system_traits.h"

namespace {

namespace fs = std::filesystem;
namespace scan = platform::scan;
using platform::ExtendedKey;
using platform::Key;
using test_support::RowHasAttribute;
using test_support::RowText;

const Key kEnter = platform::kEnterKey;
const Key kDel = ExtendedKey(scan::kDelete);

// Attributes hold the background in the high four bits and the foreground in the low four: 9 on 1
// is 1 * 16 + 9 = 0x19.
constexpr std::uint8_t kFrame = 0x19;   // 9 on 1
constexpr std::uint8_t kShadow = 0x10;  // 0 on 1
constexpr std::uint8_t kPrompt = 0x1B;  // 11 on 1
constexpr std::uint8_t kBright = 0x1F;  // 15 on 1

// A fresh game directory for each test (DATA and MAIL in it), removed after it.
class GameDirectory {
 public:
  // dir_ is declared before path_, so the temporary directory exists by the time its path is
  // copied here.
  GameDirectory() : path_(dir_.Path()) {
    fs::create_directory(path_ / "DATA");
    fs::create_directory(path_ / "MAIL");
  }
  const fs::path& Path() const { return path_; }
  // Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened reads as
  // an empty string, so a test that must know whether a file exists asks Names().
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Replaces what the file held. The stream is a temporary, so it is closed and its bytes are
  // written out when the statement ends, before the run starts.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  // Lists only what is not a directory, so DATA and MAIL stay out and a temporary file left behind
  // shows up as an extra name.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      if (!entry.is_directory()) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  test_support::TemporaryDirectory dir_{"nodesetup"};
  fs::path path_;
};

class NodeSetupDialog : public ::testing::Test {
 protected:
  // Each character of `text` as one key, then the key that ends the input.
  void TypeText(const std::string& text, const Key& ending = kEnter) {
    for (char c : text) device.Type(platform::CharacterKey(c));
    device.Type(ending);
  }
  void TypeAnswers(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) TypeText(answer);
  }
  // The screen as it stood during the two-second wait, the last one shown
  // before the main screen came back.
  const platform::ScreenModel& ClosingScreen() {
    for (auto it = device.Presented().rbegin(); it != device.Presented().rend(); ++it)
      if (RowText(*it, 20).find(" has been configured...") != std::string::npos) return *it;
    // An exception ends the test with a clear cause, where a wrong screen would make the checks
    // after it misleading.
    throw std::runtime_error("the closing line was never shown");
  }
  // Enters the dialogue without the menu, so the first key queued goes to the node prompt.
  void Run() { app::NodeSetup(program); }

  // The order of these members matters: console is built on device, files on calls and the
  // directory's path, and program on console and files. Destruction runs the other way round.
  GameDirectory directory;
  test_support::SnapshotConsoleDevice device;
  platform::Console console{device};
  platform::FaultInjectingHost calls;
  platform::FileServices files{calls, directory.Path().string()};
  app::Program program{console, files};
};

const std::vector<std::string> kAnswers = {"C:\\BBS\\DOOR.SYS", "The Dragon's Lair", "Joe", "Smith"};
// The four answers in the order asked, each ended by CR LF, the last one too.
const std::string kAnswerBytes = "C:\\BBS\\DOOR.SYS\r\nThe Dragon's Lair\r\nJoe\r\nSmith\r\n";

TEST_F(NodeSetupDialog, PanelAndShadowAndTheNodePrompt) {
  app::DrawMainScreen(program);
  device.Type("3");  // the script ends while the node is asked for
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  ASSERT_FALSE(device.Presented().empty());
  // The first screen shown, before the typed 3 is echoed: the prompt's row must still be blank
  // after the question.
  const platform::ScreenModel& s = device.Presented().front();

  EXPECT_EQ(RowText(s, 5, 6, 68), "\xDA" + std::string(66, '\xC4') + "\xBF");
  EXPECT_TRUE(RowHasAttribute(s, 5, 6, 67, kFrame));
  EXPECT_EQ(s.At(5, 73).attribute, kShadow);
  // The panel spans rows 5 to 21 and columns 6 to 73; its right edge, and its bottom row from
  // column 7 on, take the shadow attribute. Row 6 is left out of the blank check because the
  // prompt stands there.
  for (int row = 6; row <= 20; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(s.At(row, 6), (platform::Cell{0xB3, kFrame}));
    EXPECT_EQ(s.At(row, 73), (platform::Cell{0xB3, kShadow}));
    if (row != 6) {
      EXPECT_EQ(RowText(s, row, 7, 66), std::string(66, ' '));
      EXPECT_TRUE(RowHasAttribute(s, row, 7, 66, kFrame));
    }
  }
  EXPECT_EQ(RowText(s, 21, 6, 68), "\xC0" + std::string(66, '\xC4') + "\xD9");
  EXPECT_EQ(s.At(21, 6).attribute, kFrame);
  EXPECT_TRUE(RowHasAttribute(s, 21, 7, 67, kShadow));
  // Outside the panel the main screen stays.
  EXPECT_EQ(s.At(5, 74), (platform::Cell{' ', 0x00}));
  EXPECT_EQ(s.At(22, 6), (platform::Cell{' ', 0x00}));
  EXPECT_EQ(s.At(1, 16).glyph, 0xD5);

  EXPECT_EQ(RowText(s, 6, 7, 66), " Install which Node?:" + std::string(45, ' '));
  EXPECT_TRUE(RowHasAttribute(s, 6, 8, 20, kPrompt));
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.Row(), 6);
  // The question fills columns 8 to 27, one blank follows, and the cursor waits at 29.
  EXPECT_EQ(s.Column(), 29);
}

TEST_F(NodeSetupDialog, WholeDialogueOnTheScreenAndInTheFile) {
  // Typed with a leading zero to show a difference: row 6 repeats the text as typed, 03, while the
  // closing line and the file name use the number 3.
  TypeText("03");
  TypeAnswers(kAnswers);
  Run();
  const platform::ScreenModel& s = ClosingScreen();
  EXPECT_EQ(RowText(s, 6, 8, 28), "Now configuring for Node 03 ");
  EXPECT_TRUE(RowHasAttribute(s, 6, 8, 20, kPrompt));
  EXPECT_TRUE(RowHasAttribute(s, 6, 28, 7, kBright));

  EXPECT_EQ(RowText(s, 8, 8, 47), "Enter Drop File Path(Including Drop File NAME) ");
  EXPECT_TRUE(RowHasAttribute(s, 8, 8, 21, kPrompt));
  // "Enter Drop File Path(" takes 21 columns, 8 to 28, so the 24 bright characters inside the
  // parentheses run from 29 to 52, and the closing one at 53 is back in the prompt colour.
  EXPECT_TRUE(RowHasAttribute(s, 8, 29, 24, kBright));
  EXPECT_EQ(s.At(8, 53).attribute, kPrompt);
  const int answer_rows[] = {9, 12, 15, 18};
  // The first prompt is null because row 8 with its two colours was checked above; the others
  // stand one row above their answers.
  const char* prompts[] = {nullptr, "Enter BBS Name", "Enter Sysop First Name", "Enter Sysop Last Name"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(answer_rows[i]);
    const std::string shown = ": " + kAnswers[i] + " ";
    EXPECT_EQ(RowText(s, answer_rows[i], 8, static_cast<int>(shown.size())), shown);
    EXPECT_TRUE(RowHasAttribute(s, answer_rows[i], 8, static_cast<int>(shown.size()), kBright));
    if (prompts[i]) {
      // The longest prompt has 22 characters; comparing 23 columns, padded with blanks, shows that
      // no other text is left behind the shorter ones.
      EXPECT_EQ(RowText(s, answer_rows[i] - 1, 8, 23), std::string(prompts[i]) + std::string(23 - std::strlen(prompts[i]), ' '));
      EXPECT_TRUE(RowHasAttribute(s, answer_rows[i] - 1, 8, static_cast<int>(std::strlen(prompts[i])), kPrompt));
    }
  }
  EXPECT_EQ(RowText(s, 20, 8, 30), "Node 3 has been configured... ");
  EXPECT_TRUE(RowHasAttribute(s, 20, 8, 6, kBright));
  EXPECT_TRUE(RowHasAttribute(s, 20, 14, 23, kPrompt));
  EXPECT_EQ(s.At(20, 73), (platform::Cell{0xB3, kShadow})) << "the frame stays";

  EXPECT_EQ(directory.Names(), std::set<std::string>{"node3.cfg"});
  EXPECT_EQ(directory.Read("node3.cfg"), kAnswerBytes);
  // 36 / 18.2 is about 1.978 seconds, so a comparison with exactly 2 would fail at this tolerance.
  // No key is queued that could cut the wait short.
  EXPECT_NEAR(device.Elapsed(), 36 / 18.2, 1e-6) << "the full two-second wait";
}

TEST_F(NodeSetupDialog, EndsOnTheMainScreenDrawnAfresh) {
  // Starts away from 11, so that the check below proves the setup puts the selection back on the
  // first item.
  program.selected_row = 13;
  TypeText("3");
  TypeAnswers(kAnswers);
  Run();
  const platform::ScreenModel& s = console.Screen();
  EXPECT_EQ(program.selected_row, 11);
  EXPECT_TRUE(RowHasAttribute(s, 11, 26, 28, 0x3B)) << "Setup BBS Nodes highlighted";
  EXPECT_EQ(RowText(s, 11, 26, 28), app::kMenuItems[0]);
  EXPECT_EQ(s.At(20, 8), (platform::Cell{' ', 0x00})) << "the panel is gone";
  EXPECT_EQ(s.At(5, 6), (platform::Cell{' ', 0x00}));
}

// One way of answering the node prompt. The entries before the last are refused and asked again;
// the last gives both the text shown on row 6 and the number used in the file name and the closing
// line, which can differ.
struct NodeCase {
  const char* name;
  std::vector<std::vector<Key>> entries;  // each entry's keys, the last accepted
  const char* file;
  const char* shown_as;  // after "Now configuring for "
  const char* closing;   // row 20
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.name; }

class NodeNumber : public NodeSetupDialog, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(NodeNumber, AskedUntilAboveZeroAndRoundedHalvesToEven) {
  for (const auto& entry : GetParam().entries)
    for (const Key& key : entry) device.Type(key);
  TypeAnswers(kAnswers);
  Run();
  const platform::ScreenModel& s = ClosingScreen();
  // The added blank checks that the text ends there: ".6" must give "Node .6 " with nothing
  // directly behind it.
  const std::string shown = std::string("Node ") + GetParam().shown_as + " ";
  EXPECT_EQ(RowText(s, 6, 28, static_cast<int>(shown.size())), shown);
  EXPECT_EQ(RowText(s, 20, 8, 5 + static_cast<int>(std::strlen(GetParam().closing))),
            std::string("Node ") + GetParam().closing);
  EXPECT_EQ(directory.Names(), std::set<std::string>{GetParam().file});
  EXPECT_EQ(directory.Read(GetParam().file), kAnswerBytes);
}

// An entry asked again starts from the text left by the last one: two
// Deletes clear it.
const std::vector<Key> kClear = {kDel, kDel};

// The number is compared with zero before it is rounded: .4 is accepted yet becomes node 0, while
// a typed 0 is refused. Reading stops at the first character that does not fit, so 9x gives 9, and
// ab or a bare &H gives no usable number. A refused text stays in the field: the 3 typed after 0
// takes its place, while the two-character texts are first cleared with two Deletes.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeNumber,
    ::testing::Values(
        NodeCase{"Three", {{"3", kEnter}}, "node3.cfg", "3", "3"},
        NodeCase{"ZeroAskedAgain", {{"0", kEnter}, {"3", kEnter}}, "node3.cfg", "3", "3"},
        NodeCase{"MinusOneAskedAgain", {{"-", "1", kEnter}, {kDel, kDel, "3", kEnter}}, "node3.cfg", "3", "3"},
        NodeCase{"LettersAskedAgain", {{"a", "b", kEnter}, {kDel, kDel, "3", kEnter}}, "node3.cfg", "3", "3"},
        NodeCase{"EmptyAskedAgain", {{kEnter}, {platform::kEscKey}, {"3", kEnter}}, "node3.cfg", "3", "3"},
        NodeCase{"PointSixIsNodeOne", {{".", "6", kEnter}}, "node1.cfg", ".6", "1"},
        NodeCase{"PointFourIsNodeZero", {{".", "4", kEnter}}, "node0.cfg", ".4", "0"},
        NodeCase{"LeadingZeroShownAsTyped", {{"0", "3", kEnter}}, "node3.cfg", "03", "3"},
        NodeCase{"TwoDigits", {{"1", "2", kEnter}}, "node12.cfg", "12", "12"},
        NodeCase{"LeadingBlankSkipped", {{" ", "5", kEnter}}, "node5.cfg", " 5", "5"},
        NodeCase{"TrailingBlankDropped", {{"5", " ", kEnter}}, "node5.cfg", "5", "5"},
        NodeCase{"AmpersandIsOctal", {{"&", "7", kEnter}}, "node7.cfg", "&7", "7"},
        NodeCase{"HexPrefixAloneAskedAgain", {{"&", "H", kEnter}, {kDel, kDel, "4", kEnter}}, "node4.cfg", "4", "4"},
        NodeCase{"ReadingStopsAtALetter", {{"9", "x", kEnter}}, "node9.cfg", "9x", "9"},
        NodeCase{"UpEndsTheNodeInput", {{"6", ExtendedKey(scan::kUp)}}, "node6.cfg", "6", "6"}),
    [](const ::testing::TestParamInfo<NodeCase>& param) { return std::string(param.param.name); });

TEST_F(NodeSetupDialog, AnswersOfOnlySpacesOrEscAreAskedAgain) {
  TypeText("2");
  TypeText("", platform::kEscKey);  // Esc on the empty drop file path
  TypeText("   ");                  // only spaces
  TypeText("", kEnter);             // still only spaces
  // The refused spaces are still in the field; three Deletes take them out before the path is
  // typed.
  device.Type({kDel, kDel, kDel});
  TypeText("D:\\DOOR.SYS");
  TypeText("", platform::kEscKey);  // Esc on the empty BBS name
  TypeText("The BBS");
  TypeText("Joe");
  TypeText("Smith");
  Run();
  EXPECT_EQ(directory.Read("node2.cfg"), "D:\\DOOR.SYS\r\nThe BBS\r\nJoe\r\nSmith\r\n");
}

// Each answer ends with a different key, Tab and End included, and none of them may lose an answer
// or leave a trace in the file.
TEST_F(NodeSetupDialog, UpAndF1EndANonBlankAnswerLikeEnter) {
  TypeText("4");
  TypeText("C:\\DOOR.SYS", ExtendedKey(scan::kUp));
  TypeText("The BBS", ExtendedKey(scan::kF1));
  TypeText("Joe", platform::kTabKey);
  TypeText("Smith", ExtendedKey(scan::kEnd));
  Run();
  EXPECT_EQ(directory.Read("node4.cfg"), "C:\\DOOR.SYS\r\nThe BBS\r\nJoe\r\nSmith\r\n");
}

TEST_F(NodeSetupDialog, TrailingSpacesDroppedLeadingKeptAndCodePageBytesStored) {
  TypeText("1");
  // 0x82 and 0x81 are é and ü in code page 437; they must reach the file as those single bytes,
  // not as two-byte UTF-8.
  TypeAnswers({"  C:\\BBS\\DOOR.SYS   ", " Caf\x82 BBS ", "Jos\x82", "M\x81ller  "});
  Run();
  EXPECT_EQ(directory.Read("node1.cfg"), "  C:\\BBS\\DOOR.SYS\r\n Caf\x82 BBS\r\nJos\x82\r\nM\x81ller\r\n");
}

TEST_F(NodeSetupDialog, AnswerOfSixtyCharactersAndNoMore) {
  const std::string longest(60, 'x');
  TypeText("1");
  // 62 characters against a limit of 60: y and z are refused with one bell each, and Enter still
  // accepts the first 60.
  TypeAnswers({longest + "yz", "b", "c", "d"});
  Run();
  EXPECT_EQ(directory.Read("node1.cfg"), longest + "\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(device.Bells(), 2);
}

TEST_F(NodeSetupDialog, ReplacesAnExistingFileWhole) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // The old file is longer than the new one and has a fifth line, so a rewrite that did not
  // shorten it would leave old bytes at the end.
  directory.Write("node3.cfg", "C:\\OLD\\A-MUCH-LONGER-PATH\\DORINFO1.DEF\r\nOld BBS\r\nOld\r\nSysop\r\nextra\r\n");
  TypeText("3");
  TypeAnswers(kAnswers);
  Run();
  EXPECT_EQ(directory.Read("node3.cfg"), kAnswerBytes);
  EXPECT_EQ(directory.Names(), std::set<std::string>{"node3.cfg"});
}

TEST_F(NodeSetupDialog, ExistingFileOfOtherCaseIsTheOneReplaced) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // The name is matched without regard to case and the existing spelling is kept; a plain create
  // on a case-sensitive file system would put node3.cfg beside the old file.
  directory.Write("NODE3.CFG", "old\r\n");
  TypeText("3");
  TypeAnswers(kAnswers);
  Run();
  EXPECT_EQ(directory.Names(), std::set<std::string>{"NODE3.CFG"});
  EXPECT_EQ(directory.Read("NODE3.CFG"), kAnswerBytes);
}

// A file that cannot be replaced ends the run with the fatal report; the old
// file stays as it was and nothing is left beside it.
class NodeConfigNotWritable : public NodeSetupDialog {
 protected:
  // Sets up node 3 from the menu and expects the fatal report. The caller must first write kOld to
  // node3.cfg and arrange for the replacement to fail, since the last two checks compare the
  // directory with exactly that state.
  void ExpectFatalReport(const std::string& message, int status = 1) {
    device.Type(kEnter);  // Setup BBS Nodes
    TypeText("3");
    TypeAnswers(kAnswers);
    device.TypeAt(10, "x");  // after the wait: the key the report waits for
    EXPECT_EQ(app::RunConfigTool("", console, files), status);
    const std::string report = message + " in module CONFIG   at address ";
    // Screen rows start at 1, so 0 stands for not found. The rfind at position 0 is a starts-with
    // test, which leaves the address after the prefix out of the comparison.
    int report_row = 0;
    for (int row = 1; row <= platform::kScreenRows; ++row)
      if (RowText(console.Screen(), row).rfind(report, 0) == 0) report_row = row;
    ASSERT_NE(report_row, 0) << "no report line starting \"" << report << '"';
    EXPECT_EQ(RowText(console.Screen(), report_row + 2, 1, 31), "Hit any key to return to system");
    EXPECT_EQ(directory.Read("node3.cfg"), kOld);
    EXPECT_EQ(directory.Names(), std::set<std::string>{"node3.cfg"});
  }
  const std::string kOld = "old\r\nfile\r\n";
};

TEST_F(NodeConfigNotWritable, HeldByANodeIsPermissionDenied) {
  directory.Write("node3.cfg", kOld);
  // A game node reading the file, sharing it as every node does.
  const test_support::NodeHolding node(directory.Path().string(), "node3.cfg", platform::FileMode::kInput,
                                       platform::Sharing::kOrdinary);
  // The holder lives until the test returns, so the file stays in use for the whole run.
  ExpectFatalReport("Permission denied", 75);  // nothing changed: cron may try again
}

TEST_F(NodeConfigNotWritable, ReadOnlyIsPathFileAccessError) {
  directory.Write("node3.cfg", kOld);
  test_support::MakeReadOnly(directory.Path() / "node3.cfg");
  ExpectFatalReport("Path/File access error");
}

TEST_F(NodeConfigNotWritable, FullDiskKeepsTheOldFile) {
  directory.Write("node3.cfg", kOld);
  // Every write fails, yet the old bytes must survive, so the setup must not empty or overwrite
  // the old file before the new content is written.
  calls.FailEvery(platform::HostCall::kWrite, platform::host::Fault::kDiskFull);
  ExpectFatalReport("Disk full");
}

TEST_F(NodeConfigNotWritable, FailureInsideTheDialogueNamesTheMainModule) {
  directory.Write("node3.cfg", kOld);
  test_support::MakeReadOnly(directory.Path() / "node3.cfg");
  TypeText("3");
  TypeAnswers(kAnswers);
  // Without RunConfigTool around it the error arrives here as an exception, so its module can be
  // read directly and not from a report row.
  try {
    Run();
    FAIL() << "no fatal error";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.Message(), "Path/File access error");
    EXPECT_EQ(error.Module(), platform::kMainModule) << "the editor's module scope has ended";
  }
}

// Through the whole program: Enter on the menu, one node, and a key pressed
// during the closing wait.
class NodeSetupFromTheMenu : public NodeSetupDialog {
 protected:
  int RunTool() { return app::RunConfigTool("", console, files); }
};

TEST_F(NodeSetupFromTheMenu, EnterDuringTheWaitCutsItShortAndStartsTheSetupAgain) {
  device.Type(kEnter);  // Setup BBS Nodes
  TypeText("3");
  TypeAnswers(kAnswers);
  // The key ends the first wait but is not used up by it: the menu reads it next, on its first
  // item, and opens the second setup.
  device.TypeAt(0.5, kEnter);  // during the closing wait
  TypeText("4");
  TypeAnswers({"D:\\DOOR.SYS", "Other", "Ann", "Lee"});
  // The setup leaves the first item selected, so one Up wraps round to Quit.
  device.Type({ExtendedKey(scan::kUp), kEnter});  // Quit Config
  EXPECT_EQ(RunTool(), 0);
  EXPECT_EQ(directory.Read("node3.cfg"), kAnswerBytes);
  EXPECT_EQ(directory.Read("node4.cfg"), "D:\\DOOR.SYS\r\nOther\r\nAnn\r\nLee\r\n");
  // The first wait ended at the key; the second ran its full two seconds.
  EXPECT_NEAR(device.Elapsed(), 0.5 + 36 / 18.2, 1e-6);
}

// A folder without DATA and MAIL is no game directory: the setup is refused
// before its panel is drawn, and no node<N>.cfg appears there.
TEST_F(NodeSetupDialog, RefusedOutsideAGameDirectory) {
  fs::remove(directory.Path() / "DATA");
  fs::remove(directory.Path() / "MAIL");
  device.Type(kEnter);  // Setup BBS Nodes
  // These answers would expose a setup that was not refused: it could run to its end and leave
  // node3.cfg for the Names() check to find.
  TypeText("3");
  TypeAnswers(kAnswers);
  device.TypeAt(10, "x");
  EXPECT_EQ(app::RunConfigTool("", console, files), 1);
  bool reported = false;
  for (int row = 1; row <= platform::kScreenRows; ++row)
    reported |= RowText(console.Screen(), row).rfind("Not a game directory in module CONFIG   at address ", 0) == 0;
  EXPECT_TRUE(reported);
  EXPECT_EQ(RowText(console.Screen(), 6).find("Install which Node?:"), std::string::npos) << "no dialogue began";
  EXPECT_EQ(directory.Names(), std::set<std::string>{});
}

}  // namespace
