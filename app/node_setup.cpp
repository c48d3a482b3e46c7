// "Setup BBS Nodes": the panel, the node number and the four answers, then
// node<N>.cfg written.
#include "app/actions.h"
#include "app/box_glyphs.h"
#include "app/game/game_directory_check.h"
#include "app/game/node_config.h"
#include "app/main_screen.h"
#include "app/screen_drawing.h"
#include "modules/io.h"
#include "platform/core/number_text.h"
#include "platform/files/game_file_system.h"

namespace app {
namespace {

using platform::Console;
using namespace app::box;

constexpr int kPanelLeft = 6;
constexpr int kPanelTop = 5;
constexpr int kPanelBottom = 21;
constexpr int kPanelInside = 66;
constexpr int kShadowColumn = kPanelLeft + kPanelInside + 1;  // the right edge, 73
constexpr int kTextColumn = 8;

constexpr int kNodeRow = 6;
constexpr int kNodeInputColumn = 29;
constexpr int kClosingRow = 20;

constexpr std::int16_t kNodeTextMaximum = 2;
constexpr std::int16_t kAnswerMaximum = 60;

void DrawPanel(Console& c) {
  c.SetColors(9, 1);
  const std::string bar = Repeat(kHorizontal, kPanelInside);
  WriteLineAt(c, kPanelTop, kPanelLeft, kTopLeft + bar + kTopRight);
  for (int row = kPanelTop + 1; row < kPanelBottom; ++row)
    WriteLineAt(c, row, kPanelLeft, kVertical + Repeat(' ', kPanelInside) + kVertical);
  WriteLineAt(c, kPanelBottom, kPanelLeft, kBottomLeft + bar + kBottomRight);

  // The shadow: the right and bottom edges again, dark.
  c.SetColors(0, 1);
  WriteLineAt(c, kPanelTop, kShadowColumn, std::string(1, kTopRight));
  for (int row = kPanelTop + 1; row < kPanelBottom; ++row) WriteLineAt(c, row, kShadowColumn, std::string(1, kVertical));
  WriteLineAt(c, kPanelBottom, kPanelLeft + 1, bar + kBottomRight);
}

// Edits `text` from where `place_cursor` puts the cursor until `accepted`
// holds. The exit key is not looked at: Esc leaves the text as it was, so the
// same input comes again.
template <typename PlaceCursor, typename Accepted>
void AskUntil(Console& c, std::string& text, std::int16_t maximum, PlaceCursor place_cursor, Accepted accepted) {
  while (!accepted(text)) {
    place_cursor();
    std::int16_t exit_key = 0;
    modules::EditLine(c, text, maximum, exit_key);
  }
}

// Returns the node number; the text as typed stays on the screen.
std::int16_t AskNode(Console& c) {
  c.SetColors(11, 1);
  c.Locate(kNodeRow, kTextColumn);
  c.Write("Install which Node?:");
  std::string node_text;
  AskUntil(
      c, node_text, kNodeTextMaximum, [&c] { c.Locate(kNodeRow, kNodeInputColumn); },
      [](const std::string& text) { return platform::TextToNumber(text) > 0; });

  c.Locate(kNodeRow, kTextColumn);
  c.WriteLine(Repeat(' ', 20));
  c.Locate(kNodeRow, kTextColumn);
  c.Write("Now configuring for ");
  c.SetColors(15, 1);
  c.WriteLine("Node " + game::WithoutTrailingSpaces(node_text));
  // Two characters give at most 99, so the number always fits.
  return platform::RoundToInteger(platform::TextToNumber(node_text));
}

void WritePrompt(Console& c, int row, std::string_view prompt) {
  c.SetColors(11, 1);
  c.Locate(row, kTextColumn);
  c.WriteLine(prompt);
}

void WriteDropFilePrompt(Console& c, int row) {
  c.SetColors(11, 1);
  c.Locate(row, kTextColumn);
  c.Write("Enter Drop File Path(");
  c.SetColors(15, 1);
  c.Write("Including Drop File NAME");
  c.SetColors(11, 1);
  c.Write(")");
}

// The answer on the row below its prompt; one of only spaces is asked again.
std::string AskAnswer(Console& c, int prompt_row) {
  c.SetColors(15, 1);
  std::string answer;
  AskUntil(
      c, answer, kAnswerMaximum,
      [&c, prompt_row] {
        c.Locate(prompt_row + 1, kTextColumn);
        c.Write(": ");
      },
      [](const std::string& text) { return !game::WithoutTrailingSpaces(text).empty(); });
  return answer;
}

}  // namespace

void NodeSetup(Program& program) {
  // Refused before the sysop types anything: node<N>.cfg belongs in a game directory.
  game::RefuseUnlessGameDirectory(program.files);
  platform::RefuseUnsafeFileSystem(program.files);
  Console& c = program.console;
  DrawPanel(c);
  const std::int16_t node = AskNode(c);
  game::NodeAnswers answers;
  WriteDropFilePrompt(c, 8);
  answers.drop_file_path = AskAnswer(c, 8);
  WritePrompt(c, 11, "Enter BBS Name");
  answers.bbs_name = AskAnswer(c, 11);
  WritePrompt(c, 14, "Enter Sysop First Name");
  answers.sysop_first_name = AskAnswer(c, 14);
  WritePrompt(c, 17, "Enter Sysop Last Name");
  answers.sysop_last_name = AskAnswer(c, 17);

  c.Locate(kClosingRow, kTextColumn);
  c.SetColors(15, 1);
  c.Write("Node " + platform::IntegerToTrimmedText(node));
  c.SetColors(11, 1);
  c.WriteLine(" has been configured...");
  c.WaitSecondsOrKey(2);  // a key cuts it short and is the menu's first

  BeginLogged(program, "menu: node setup " + platform::IntegerToTrimmedText(node));
  game::WriteNodeConfig(program.files, node, answers);
  RecordLogged(program, game::kOutcomeDone);
  DrawMainScreen(program);
}

}  // namespace app
