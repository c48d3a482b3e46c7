// Checks the console window device on a real Windows console (or wine's):
// a screen drawn through the device is read back cell by cell with
// ReadConsoleOutputW, key events written into the console's input come back
// as the device's keys, and the console's modes and cursor are as they were
// once the device is gone, also where Ctrl-C ended the run. Reports on
// standard error (standard input and output are the console); exits 0 when
// nothing differs.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/terminal/console_cells.h"
#include "platform/terminal/screen_device.h"
#include "tests/support/windows/mismatches.h"
#include "tests/support/windows/own_console.h"

namespace {

using test_support::Expect;

INPUT_RECORD KeyRecord(WORD virtual_key, WORD scan_code, WCHAR character, DWORD control_keys) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.wVirtualScanCode = scan_code;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = control_keys;
  return record;
}

void Draw(platform::Console& console) {
  console.Clear();
  console.SetColors(14, 1);
  console.Locate(1, 1);
  console.Write("\xC9\xCD\xCD ConfigTool \xCD\xCD\xBB");
  console.SetColors(31, 4);  // blinking white on red
  console.Locate(12, 30);
  console.Write("Blink caf\x82 \x01\x1B\x7F");
  console.SetColors(0, 7);
  console.Locate(25, 70);
  console.Write("0123456789");  // up to the last cell
  console.SetColors(7, 0);
  console.Locate(20, 5);
  console.LocateColumnShowingCursor(5);
  console.Flush();
}

void CheckCells(HANDLE output, const platform::ScreenModel& screen, const char* when) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  std::vector<CHAR_INFO> cells(platform::kScreenRows * platform::kScreenColumns);
  SMALL_RECT region{info.srWindow.Left, info.srWindow.Top, static_cast<SHORT>(info.srWindow.Left + 79),
                    static_cast<SHORT>(info.srWindow.Top + 24)};
  if (!ReadConsoleOutputW(output, cells.data(), COORD{80, 25}, COORD{0, 0}, &region)) {
    Expect(false, std::string(when) + ": ReadConsoleOutputW failed");
    return;
  }
  int wrong = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const CHAR_INFO& got = cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
      const platform::ConsoleCell want = platform::ConsoleCellOf(screen.At(row, column));
      if (got.Char.UnicodeChar != want.character || got.Attributes != want.attributes) {
        if (++wrong <= 5)
          std::fprintf(stderr, "%s: cell %d,%d is U+%04X/%02X, not U+%04X/%02X\n", when, row, column,
                       static_cast<unsigned>(got.Char.UnicodeChar), static_cast<unsigned>(got.Attributes),
                       static_cast<unsigned>(want.character), static_cast<unsigned>(want.attributes));
      }
    }
  }
  Expect(wrong == 0, std::string(when) + ": " + std::to_string(wrong) + " cells differ");
  std::fprintf(stderr, "%s: %d of 2000 cells as drawn\n", when, 2000 - wrong);
}

// The child's part: take the console, then Ctrl-C. The handler must hand
// the console back and let the event end the process.
int HoldAndBreak() {
  SetConsoleCtrlHandler(nullptr, FALSE);  // the parent ignores Ctrl-C; the child must not
  auto device = platform::OpenScreenDevice({});
  platform::Console console(*device);
  console.Write("held");
  console.HideCursor();
  console.Flush();
  GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  Sleep(10000);
  return 3;  // not ended by the event
}

// Runs this program again on the same console, as the part that is ended
// by Ctrl-C; its exit code.
DWORD RunChildEndedByCtrlC() {
  SetConsoleCtrlHandler(nullptr, TRUE);  // the event reaches every process of the console
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = std::wstring(L"\"") + path + L"\" ctrl-c";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 1000;
  WaitForSingleObject(process.hProcess, 20000);
  DWORD code = 1001;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "ctrl-c") return HoldAndBreak();
  if (!test_support::TakeAConsole()) {
    std::fprintf(stderr, "no console to be had\n");
    return 2;
  }
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode) ||
      !GetConsoleCursorInfo(output, &cursor)) {
    std::fprintf(stderr, "not a console: run this in a console window\n");
    return 2;
  }
  {
    auto device = platform::OpenScreenDevice({});
    platform::Console console(*device);
    Draw(console);
    CheckCells(output, console.Screen(), "first frame");
    console.Locate(12, 31);
    console.SetColors(10, 0);
    console.Write("LINK");
    console.Flush();
    CheckCells(output, console.Screen(), "changed frame");

    DWORD in_mode = 0;
    GetConsoleMode(input, &in_mode);
    Expect((in_mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) == 0, "line input and echo off while held");
    CONSOLE_CURSOR_INFO shown{};
    GetConsoleCursorInfo(output, &shown);
    Expect(shown.bVisible && shown.dwSize == 25, "the cursor an underline while shown");

    const INPUT_RECORD typed[] = {
        KeyRecord(VK_UP, 0x48, 0, ENHANCED_KEY), KeyRecord('Q', 0x10, L'q', LEFT_ALT_PRESSED),
        KeyRecord(VK_TAB, 0x0F, L'\t', SHIFT_PRESSED), KeyRecord(0xBA, 0x1A, L'\u00E9', 0),
        KeyRecord('Q', 0x10, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), KeyRecord(VK_F1 + 9, 0x44, 0, 0),
        KeyRecord(VK_RETURN, 0x1C, L'\r', 0)};
    DWORD written = 0;
    WriteConsoleInputW(input, typed, sizeof typed / sizeof typed[0], &written);
    std::deque<platform::Key> keys;
    while (keys.size() < 7) {
      const std::size_t before = keys.size();
      device->WaitForKeys(keys, device->Now() + std::chrono::milliseconds(500));
      if (keys.size() == before) break;
    }
    const std::deque<platform::Key> expected = {
        platform::ExtendedKey(platform::scan::kUp), platform::ExtendedKey(16),
        platform::ExtendedKey(platform::scan::kShiftTab), platform::CharacterKey('\x82'), platform::CharacterKey('@'),
        platform::ExtendedKey(platform::scan::kF10), platform::kEnterKey};
    Expect(keys == expected, "the keys typed come back as " + std::to_string(expected.size()) + " PC keys (got " +
                                 std::to_string(keys.size()) + ")");
    std::fprintf(stderr, "keys: %zu of %zu as typed\n", keys == expected ? expected.size() : 0, expected.size());

    const auto deadline = device->Now() + std::chrono::milliseconds(30);
    device->WaitForKeys(keys, deadline);
    Expect(device->Now() >= deadline, "a timed wait lasts to its deadline");
  }
  DWORD input_after = 0;
  DWORD output_after = 0;
  CONSOLE_CURSOR_INFO cursor_after{};
  GetConsoleMode(input, &input_after);
  GetConsoleMode(output, &output_after);
  GetConsoleCursorInfo(output, &cursor_after);
  Expect(input_after == input_mode, "the input's mode restored");
  Expect(output_after == output_mode, "the output's mode restored");
  Expect(cursor_after.bVisible == cursor.bVisible && cursor_after.dwSize == cursor.dwSize, "the cursor restored");

  CONSOLE_SCREEN_BUFFER_INFO window{};
  GetConsoleScreenBufferInfo(output, &window);
  const DWORD child = RunChildEndedByCtrlC();
  // Windows ends it with STATUS_CONTROL_C_EXIT, wine with 0; either way not
  // after the child's wait (3), nor unstarted or unfinished (1000, 1001).
  Expect(child != 3 && child < 1000, "Ctrl-C ends the run (exit code " + std::to_string(child) + ")");
  GetConsoleMode(input, &input_after);
  GetConsoleCursorInfo(output, &cursor_after);
  Expect(input_after == input_mode, "the input's mode restored after Ctrl-C");
  Expect(cursor_after.bVisible == cursor.bVisible && cursor_after.dwSize == cursor.dwSize,
         "the cursor restored after Ctrl-C");
  // The child's "held" left the cursor inside row 1: Ctrl-C hands the
  // console back with the cursor at column 1 of the row below, as a normal end does.
  CONSOLE_SCREEN_BUFFER_INFO after{};
  GetConsoleScreenBufferInfo(output, &after);
  const bool below = after.dwCursorPosition.X == window.srWindow.Left &&
                     after.dwCursorPosition.Y == window.srWindow.Top + 1;
  Expect(below, "the cursor at column 1 of row 2 after Ctrl-C (at " + std::to_string(after.dwCursorPosition.X + 1) +
                    ", " + std::to_string(after.dwCursorPosition.Y - window.srWindow.Top + 1) + ")");
  std::fprintf(stderr, "Ctrl-C: cursor %s\n", below ? "below the output" : "NOT below the output");
  std::fprintf(stderr, "Ctrl-C: exit code 0x%lX, input mode %s, cursor %s\n", static_cast<unsigned long>(child),
               input_after == input_mode ? "restored" : "NOT restored",
               cursor_after.bVisible == cursor.bVisible ? "restored" : "NOT restored");
  return test_support::MismatchesReported();
}
