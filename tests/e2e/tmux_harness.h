#pragma once
// Drives a real terminal emulator for end-to-end tests: a shell in a private
// tmux server (its own socket, so tests run side by side), keys sent as a
// user types them, and the screen read back cell by cell with its colours.
// Link the CMake target tmux_harness, which knows the binary's path from
// CMake (configtool_program_under_test: in a cross build the emulator's
// launcher) and gives it to the shell as $CONFIGTOOL.
//
//   e2e::TmuxTerminal terminal(e2e::TemporaryDirectory("menu").Path());
//   terminal.Type("configtool");  terminal.Press({"Enter"});
//   terminal.WaitUntil([](const e2e::Screen& s) { return s.RowText(9).find("Brimox") != std::string::npos; });
//   EXPECT_EQ(terminal.Capture().At(11, 26), e2e::ExpectedCell(model.At(11, 26)));
#include <chrono>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen_model.h"
#include "tests/support/temporary_directory.h"

namespace e2e {

// Colours as ANSI colour numbers: 0-7 normal, 8-15 bright; -1 the terminal's
// default colour (which ConfigTool must never leave to chance).
struct TerminalCell {
  std::string glyph = " ";  // UTF-8
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool operator==(const TerminalCell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TerminalCell& cell);

// How a cell of the screen model must look on a UTF-8 terminal.
TerminalCell ExpectedCell(const platform::Cell& cell);

class Screen {
 public:
  Screen(int rows, int columns);
  // Rows and columns count from 1.
  const TerminalCell& At(int row, int column) const;
  TerminalCell& At(int row, int column);
  std::string RowText(int row) const;
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Where the terminal's cursor is, and whether it is shown.
  int cursor_row = 1;
  int cursor_column = 1;
  bool cursor_visible = true;

 private:
  int rows_;
  int columns_;
  std::vector<TerminalCell> cells_;
};

// Reads `tmux capture-pane -e -p -N` output (SGR sequences carry over from
// one line to the next).
Screen ParseCapture(std::string_view text, int rows, int columns);

// Every cell of the model where the screen differs from it (at most `limit`
// lines of description, "" where they agree).
std::string DifferencesFromModel(const Screen& screen, const platform::ScreenModel& model, int limit = 10);

// A fresh directory for one end-to-end test, named "configtool-<label>-...".
class TemporaryDirectory : public test_support::TemporaryDirectory {
 public:
  explicit TemporaryDirectory(std::string_view label)
      : test_support::TemporaryDirectory("configtool-" + std::string(label)) {}
};

struct ProcessResult {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string output;
};
// Runs a program (no shell) with `input` on its standard input and its
// standard output captured; standard error goes to the test's.
ProcessResult RunProcess(const std::vector<std::string>& arguments, std::string_view input = {},
                         const std::string& directory = ".");

class TmuxTerminal {
 public:
  // A bash (no profile, no rc, prompt "PROMPT$ ", the binary's path in
  // CONFIGTOOL) in `directory`, on a detached terminal of the given size;
  // returns once the prompt shows.
  explicit TmuxTerminal(const std::string& directory, int columns = 80, int rows = 25);
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  static constexpr std::string_view kPrompt = "PROMPT$ ";
  // The binary under test as a command line typed into the shell names it:
  // the shell's variable CONFIGTOOL holds its path, so that a command line
  // is as long wherever the build lies (a long one would wrap at column 80).
  static constexpr std::string_view kConfigTool = "\"$CONFIGTOOL\"";

  // Text typed literally, and named keys as tmux knows them ("Enter",
  // "Down", "C-c", "Escape").
  void Type(std::string_view text);
  void Press(std::initializer_list<std::string> keys);
  // Text pasted from tmux's clipboard, all at once as a paste arrives.
  void Paste(std::string_view text);
  // Types a shell command line and Enter.
  void RunCommand(std::string_view command_line);
  void Resize(int columns, int rows);

  Screen Capture();
  // Polls the screen until `ready` holds; false after `timeout`.
  bool WaitUntil(const std::function<bool(const Screen&)>& ready,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until the screen agrees with the model cell by cell (and the
  // cursor's visibility with the model's); the differences after `timeout`.
  std::string WaitForModel(const platform::ScreenModel& model,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Runs tmux on this terminal's server; its standard output.
  std::string Tmux(std::vector<std::string> arguments);

 private:
  std::string socket_;
  std::string socket_path_;  // removed at the end, with the server
  int rows_;
  int columns_;
};

// Runs `command` in the terminal's shell from a script in `directory` and
// waits for its exit status, which the script leaves in the file "status"
// there (with its line end); one run after another in the same directory too.
std::string RunInTerminal(TmuxTerminal& terminal, const TemporaryDirectory& directory, const std::string& command);

}  // namespace e2e
