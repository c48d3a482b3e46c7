/*
 * Drives a shell inside a private tmux server by running the tmux program once for each request,
 * through RunProcess. Keys go in as tmux commands; the screen comes back as text with colour
 * sequences, which ParseCapture turns into a grid of cells. ExpectedCell translates a cell of the
 * screen model into the same form, so that DifferencesFromModel can compare the two. Since the
 * shell draws in its own time, tests poll through WaitUntil, which captures afresh on each try.
 */
#include "tests/e2e/tmux_harness.h"

#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/core/code_page_437.h"

namespace e2e {
namespace {

// PC colours by name, as ANSI numbers them: what a PC colour must look like.
enum Ansi { kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kWhite = 7 };
// A PC colour number holds blue in bit 0 and red in bit 2, ANSI the other way round: 1 and 4 trade
// places, as do 3 and 6, while 0, 2, 5 and 7 stay.
constexpr int kAnsiForPc[8] = {kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kYellow, kWhite};

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c == ';') {
      values.push_back(value);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    }
  }
  // An omitted number counts as 0: "1;31" gives 1 and 31, "1;" gives 1 and 0, and an empty text
  // gives a single 0, which ApplySgr takes as a reset.
  if (any || values.empty() || text.back() == ';') values.push_back(value);
  return values;
}

// Changes only what the sequence names; the rest of the pen stays as earlier sequences left it.
void ApplySgr(std::string_view parameters, TerminalCell& pen) {
  std::vector<int> p = Parameters(parameters);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) pen = TerminalCell{};
    else if (v == 5) pen.blink = true;
    else if (v == 25) pen.blink = false;
    else if (v >= 30 && v <= 37) pen.foreground = v - 30;
    else if (v == 39) pen.foreground = -1;
    else if (v >= 40 && v <= 47) pen.background = v - 40;
    else if (v == 49) pen.background = -1;
    else if (v >= 90 && v <= 97) pen.foreground = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen.background = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.foreground : pen.background) = p[i + 2];
      // In "38;5;12" the 5 and the 12 belong to the 38; without the skip the 5 would be read again
      // as blinking.
      i += 2;
    }
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Numbers the terminals of this process; together with the process number it keeps each socket
// name distinct.
std::atomic<int> g_terminals{0};

// One word to the shell, whatever characters it holds.
std::string ShellQuoted(std::string_view word) {
  // Within single quotes only the quote itself is special: it closes the word, adds an escaped
  // quote and opens the word again, so it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const TerminalCell& cell) {
  return os << '"' << cell.glyph << "\" " << cell.foreground << " on " << cell.background
            << (cell.blink ? " blinking" : "");
}

// Attribute 9Eh, for example: the low four bits are 14, so colour 6 (ANSI 3) plus 8 for bright
// gives 11; bits 4 to 6 are 1, so the background is ANSI 4; the top bit makes it blink.
TerminalCell ExpectedCell(const platform::Cell& cell) {
  TerminalCell expected;
  expected.glyph.clear();
  platform::AppendUtf8(expected.glyph, platform::Cp437ToUnicode(cell.glyph));
  const int foreground = cell.attribute & 0x0F;
  expected.foreground = kAnsiForPc[foreground & 7] + (foreground >= 8 ? 8 : 0);
  expected.background = kAnsiForPc[(cell.attribute >> 4) & 7];
  expected.blink = (cell.attribute & 0x80) != 0;
  return expected;
}

Screen::Screen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

const TerminalCell& Screen::At(int row, int column) const {
  return cells_.at(static_cast<std::size_t>((row - 1) * columns_ + column - 1));
}
TerminalCell& Screen::At(int row, int column) {
  return cells_.at(static_cast<std::size_t>((row - 1) * columns_ + column - 1));
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += At(row, column).glyph;
  return text;
}

Screen ParseCapture(std::string_view text, int rows, int columns) {
  Screen screen(rows, columns);
  TerminalCell pen;
  int row = 1;
  int column = 1;
  std::size_t at = 0;
  while (at < text.size() && row <= rows) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      // Sequences other than colours are stepped over without effect. One cut off by the end of
      // the text puts the position past the end, which stops the loop.
      if (end < text.size() && text[end] == 'm') ApplySgr(text.substr(at + 2, end - at - 2), pen);
      at = end + 1;
    } else if (c == '\n') {
      ++row;
      column = 1;
      ++at;
    } else {
      const std::size_t length = Utf8Length(c);
      // Characters past the width are counted but not stored: At would place column 81 of row 1 in
      // an 80-column grid at row 2, column 1.
      if (column <= columns) {
        TerminalCell& cell = screen.At(row, column);
        cell = pen;
        cell.glyph = std::string(text.substr(at, length));
      }
      ++column;
      at += length;
    }
  }
  return screen;
}

std::string DifferencesFromModel(const Screen& screen, const platform::ScreenModel& model, int limit) {
  std::ostringstream out;
  int found = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const TerminalCell expected = ExpectedCell(model.At(row, column));
      const TerminalCell& actual = screen.At(row, column);
      if (actual == expected) continue;
      // Counting goes on past the limit, so with 12 differences and a limit of 10 the text has ten
      // lines and then the total of 12.
      if (found++ < limit)
        out << "row " << row << " column " << column << ": expected " << expected << ", shown " << actual << "\n";
    }
  }
  if (found > limit) out << "... " << found << " cells differ\n";
  if (screen.cursor_visible != model.CursorVisible())
    out << "cursor " << (screen.cursor_visible ? "shown" : "hidden") << ", expected otherwise\n";
  return out.str();
}

ProcessResult RunProcess(const std::vector<std::string>& arguments, std::string_view input,
                         const std::string& directory) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // the program runs with the default, whatever the test set
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    // The child must not keep the write end of its own input, or it would never see that input
    // end.
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops the child's ends too: while it held the output's write end, the read loop
  // below would never reach the end of the output.
  close(to_child[0]);
  close(from_child[1]);
  // A program that ends before it has read its input must not take the test
  // down with SIGPIPE: the write fails instead and the feeding stops.
  signal(SIGPIPE, SIG_IGN);
  // Input is fed from a thread of its own while this one reads. With both in one thread, a program
  // blocked on a full output pipe and a test blocked on a full input pipe would wait for each
  // other.
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(to_child[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // Closing the pipe is what tells the program that its input has ended.
    close(to_child[1]);
  });
  ProcessResult result;
  char buffer[4096];
  for (ssize_t n; (n = read(from_child[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, static_cast<std::size_t>(n));
  close(from_child[0]);
  feeder.join();
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TmuxTerminal::TmuxTerminal(const std::string& directory, int columns, int rows)
    : socket_("configtool-e2e-" + std::to_string(getpid()) + "-" + std::to_string(g_terminals++)),
      rows_(rows),
      columns_(columns) {
  Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c",
        directory,
        "env PS1='" + std::string(kPrompt) + "' LC_ALL=C.UTF-8 CONFIGTOOL=" + ShellQuoted(CONFIGTOOL_BINARY) +
            " bash --norc --noprofile"});
  // The status line would take a row of the window from the shell.
  Tmux({"set-option", "-g", "status", "off"});
  socket_path_ = Tmux({"display-message", "-p", "#{socket_path}"});
  if (!socket_path_.empty() && socket_path_.back() == '\n') socket_path_.pop_back();
  if (!WaitUntil([](const Screen& s) { return s.RowText(1).find(kPrompt) != std::string::npos; }))
    throw std::runtime_error("the shell in tmux did not start");
}

TmuxTerminal::~TmuxTerminal() {
  Tmux({"kill-server"});  // ends the shell and whatever runs in it
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
}

std::string TmuxTerminal::Tmux(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
  return RunProcess(arguments).output;
}

// With -l the text is sent as characters; otherwise a text such as "Enter" would be taken for the
// key of that name.
void TmuxTerminal::Type(std::string_view text) { Tmux({"send-keys", "-l", std::string(text)}); }

void TmuxTerminal::Press(std::initializer_list<std::string> keys) {
  std::vector<std::string> arguments{"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxTerminal::Paste(std::string_view text) {
  // The "--" lets the text begin with a dash without being read as an option.
  Tmux({"set-buffer", "-b", "e2e", "--", std::string(text)});
  Tmux({"paste-buffer", "-d", "-b", "e2e"});
}

void TmuxTerminal::RunCommand(std::string_view command_line) {
  Type(command_line);
  Press({"Enter"});
}

void TmuxTerminal::Resize(int columns, int rows) {
  Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
  // Capture parses with these sizes, so they must follow the window.
  rows_ = rows;
  columns_ = columns;
}

Screen TmuxTerminal::Capture() {
  Screen screen = ParseCapture(Tmux({"capture-pane", "-e", "-p", "-N"}), rows_, columns_);
  // The cursor is asked for in a second call, so it may be from a slightly later moment than the
  // cells; polling evens this out.
  std::istringstream cursor(Tmux({"display-message", "-p", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
  int x = 0;
  int y = 0;
  int shown = 1;
  cursor >> x >> y >> shown;
  // tmux counts the cursor's position from 0, Screen from 1.
  screen.cursor_column = x + 1;
  screen.cursor_row = y + 1;
  screen.cursor_visible = shown != 0;
  return screen;
}

bool TmuxTerminal::WaitUntil(const std::function<bool(const Screen&)>& ready, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The screen is tested before the clock, so even a timeout of zero gives one try.
    if (ready(Capture())) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string TmuxTerminal::WaitForModel(const platform::ScreenModel& model, std::chrono::milliseconds timeout) {
  std::string differences;
  WaitUntil(
      [&](const Screen& screen) {
        differences = DifferencesFromModel(screen, model);
        return differences.empty();
      },
      timeout);
  return differences;
}

std::string RunInTerminal(TmuxTerminal& terminal, const TemporaryDirectory& directory, const std::string& command) {
  // The status of a run before would be taken for this one's.
  std::filesystem::remove(directory.Path() + "/status");
  // The temporary stream is closed at the end of this statement, so the script is complete before
  // the shell is told to run it.
  std::ofstream(directory.Path() + "/run.sh") << command << "\necho $? > status\n";
  terminal.RunCommand("bash run.sh");
  // The shell creates the status file empty before echo writes to it, so the wait is for content
  // and not for the file.
  terminal.WaitUntil([&](const Screen&) { return !directory.Read("status").empty(); });
  return directory.Read("status");
}

}  // namespace e2e
