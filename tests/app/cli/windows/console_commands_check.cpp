// The command line in a real console (Windows', or wine's): in each of the
// code pages 437 (the US default), 850 (Western Europe) and 65001, the node
// written from accented words holds their code page 437 bytes, and the
// reports (nodes, node, check with a folder name from the system) show the
// letters themselves, read back from the console's cells; and an unattended
// run that meets a held file in a console that nobody can see ends with 75
// at once, where one that a person sees asks for a key first. Reports on
// standard error (standard input and output are the console); exits 0 when
// nothing differs.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "node_process.h"
#include "platform/terminal/system_terminal.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/windows/command_line.h"
#include "tests/support/windows/mismatches.h"
#include "tests/support/windows/own_console.h"

namespace {

using test_support::Expect;

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr, nullptr);
  return text;
}

HANDLE Output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// A clear window, the cursor at its top left, so that what a run writes is
// all that the window shows.
void ClearWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Output(), &info);
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(Output(), L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(Output(), 0x07, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(Output(), COORD{info.srWindow.Left, info.srWindow.Top});
}

// The window's rows one after the other, as UTF-8: a line that wraps reads on.
std::string WindowText() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(Output(), &info);
  const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  SMALL_RECT region = info.srWindow;
  if (!ReadConsoleOutputW(Output(), cells.data(), COORD{width, height}, COORD{0, 0}, &region)) return {};
  std::wstring text;
  for (const CHAR_INFO& cell : cells) text += cell.Char.UnicodeChar;
  return Utf8(text);
}

class Run {
 public:
  // configtool with `arguments` on this console: standard input, output and
  // error are the console's.
  explicit Run(const std::vector<std::string>& arguments) {
    const std::wstring program = test_support::ProgramPath(CONFIGTOOL_BINARY);
    std::wstring line = test_support::CommandLine(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
      Expect(false, "configtool started (Windows error " + std::to_string(GetLastError()) + ")");
    }
  }
  ~Run() {
    if (process_.hProcess == nullptr) return;
    TerminateProcess(process_.hProcess, 1000);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Whether it has ended within `milliseconds`; its exit status then.
  bool Ended(DWORD milliseconds) {
    return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
  }
  int Status() {
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    return static_cast<int>(status);
  }

 private:
  PROCESS_INFORMATION process_{};
};

// The run to its end; its exit status.
int RunToEnd(const std::vector<std::string>& arguments) {
  Run run(arguments);
  if (!run.Ended(INFINITE)) return -1;
  return run.Status();
}

void ExpectShown(const std::string& shown, const std::string& text, const std::string& what) {
  Expect(shown.find(text) != std::string::npos, what + " shows \"" + text + "\"");
}

// The node's words and the reports, in the console's code page `code_page`.
void CheckCodePage(UINT code_page, const std::string& game) {
  const std::string in = " in code page " + std::to_string(code_page);
  if (!SetConsoleOutputCP(code_page) || !SetConsoleCP(code_page)) {
    Expect(false, "the console takes" + in);
    return;
  }
  ClearWindow();
  const int written = RunToEnd({"-C", game, "node", "1", "--drop-file", "C:\\BBS\\T\xC3\xBCR\\DOOR.SYS", "--bbs-name",
                                "Gr\xC3\xB6\xC3\x9F" "e", "--sysop-first", "J\xC3\xB6rg", "--sysop-last",
                                "M\xC3\xBCller"});
  Expect(written == 0, "node 1 is written" + in + " (status " + std::to_string(written) + ")");
  std::FILE* file = _wfopen(test_support::Wide(game + "\\node1.cfg").c_str(), L"rb");
  std::string bytes;
  if (file != nullptr) {
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
  }
  Expect(bytes == "C:\\BBS\\T\x81R\\DOOR.SYS\r\nGr\x94\xE1" "e\r\nJ\x94rg\r\nM\x81ller\r\n",
         "node1.cfg holds the words in code page 437" + in);
  const std::string written_report = WindowText();
  ExpectShown(written_report, "Gr\xC3\xB6\xC3\x9F" "e", "node's report" + in);

  ClearWindow();
  Expect(RunToEnd({"-C", game, "nodes"}) == 0, "nodes succeeds" + in);
  const std::string nodes = WindowText();
  for (const char* text : {"C:\\BBS\\T\xC3\xBCR\\DOOR.SYS", "Gr\xC3\xB6\xC3\x9F" "e", "J\xC3\xB6rg", "M\xC3\xBCller"})
    ExpectShown(nodes, text, "nodes" + in);

  ClearWindow();
  RunToEnd({"-C", game, "check"});
  const std::string check = WindowText();
  ExpectShown(check, "Spiele \xC3\x9C", "check's game directory" + in);
  ExpectShown(check, "T\xC3\xBCR", "check's missing drop file" + in);
  std::fprintf(stderr, "code page %u: node file %s, reports %s\n", code_page,
               bytes.size() > 10 && bytes[8] == '\x81' ? "in 437" : "NOT in 437",
               nodes.find("J\xC3\xB6rg") != std::string::npos ? "read right" : "GARBLED");
}

// /M where a node holds player.dat: where nobody can press a key it ends at
// once with 75; where a person can, the report asks for a key and the run
// ends once one is pressed.
void CheckHeldFileUnattended(const std::string& game) {
  SetConsoleOutputCP(437);
  {
    std::FILE* players = _wfopen(test_support::Wide(game + "\\player.dat").c_str(), L"wb");
    if (players != nullptr) std::fclose(players);
  }
  files_test::NodeProcess node(NODE_STANDIN, game + "\\player.dat", "exclusive");
  Expect(node.Answer() == "locked", "the node holds player.dat (" + node.Answer() + ")");
  ClearWindow();
  const bool person = platform::KeyCanBePressedAtStandardInput();
  Run run({"-C", game, "/M"});
  // Generous, for a loaded machine: a run that asks nobody ends long before.
  bool ended = run.Ended(person ? 0 : 60000);
  if (person) {
    // Waits for the prompt, then answers it (keys typed before it would be discarded).
    for (int look = 0; look < 600 && !ended; ++look) {
      if (WindowText().find("Hit any key to return to system") != std::string::npos) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        key.Event.KeyEvent.uChar.UnicodeChar = L' ';
        DWORD written = 0;
        WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &key, 1, &written);
        ended = run.Ended(60000);
        break;
      }
      ended = run.Ended(100);
    }
  }
  Expect(ended, person ? "/M ends once the key is pressed" : "/M ends without waiting for a key");
  if (!ended) return;
  Expect(run.Status() == 75, "/M ends with 75 (status " + std::to_string(run.Status()) + ")");
  const bool asked = WindowText().find("Hit any key") != std::string::npos;
  Expect(asked == person, person ? "the report asks for a key" : "the report asks for no key");
  std::fprintf(stderr, "/M with a held file, %s: status %d, %s\n",
               person ? "a person at the console" : "nobody at the console", run.Status(),
               asked ? "asked for a key" : "asked for none");
}

}  // namespace

int main() {
  if (!test_support::TakeAConsole()) {
    std::fprintf(stderr, "no console to be had\n");
    return 2;
  }
  const UINT code_page = GetConsoleOutputCP();
  const UINT input_code_page = GetConsoleCP();
  {
    const test_support::TemporaryDirectory folder("console");
    // A folder name the system gives, with a letter beyond ASCII.
    const std::string game_path = folder.Path() + "/Spiele \xC3\x9C";
    const std::filesystem::path game(test_support::Wide(game_path));
    std::filesystem::create_directories(game / "DATA");
    std::filesystem::create_directories(game / "MAIL");
    for (UINT page : {437u, 850u, 65001u}) CheckCodePage(page, game_path);
    CheckHeldFileUnattended(game_path);
  }
  SetConsoleOutputCP(code_page);
  SetConsoleCP(input_code_page);
  return test_support::MismatchesReported();
}
