/*
 * Draws cells and text on a Windows console and reads its key events. OpenWindowsConsole picks the
 * two handles and builds the one class here, whose output calls run in callbacks given to the
 * session. Window() measures the visible part of the screen buffer and stores its corner in
 * origin_, which turns 1-based rows and columns into buffer coordinates. TakeRepaintRequest
 * measures again, so a caller that asks it between reads keeps later drawing in the right place.
 */
#include "platform/terminal/windows/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "platform/terminal/windows/console_session.h"

namespace platform {
namespace {

// The PC's cursor is an underline of two scan lines of eight.
constexpr DWORD kUnderlinePercent = 25;
constexpr DWORD kEventsPerRead = 64;
// A window resized where its buffer keeps its size sends no event: a wait
// looks at the window this often.
constexpr DWORD kWindowCheckMilliseconds = 250;

// GetConsoleMode fails on a file or a pipe, so a redirected output is caught here, as is a process
// with no standard output, where the handle is null.
HANDLE OutputConsole() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == INVALID_HANDLE_VALUE || output == nullptr || !GetConsoleMode(output, &mode))
    throw std::runtime_error("standard output is not a console");
  return output;
}

HANDLE InputConsole(bool keyboard) {
  if (keyboard) return GetStdHandle(STD_INPUT_HANDLE);
  // CONIN$ names the console's own input even where standard input is redirected. This handle is a
  // new one and must be closed, unlike the standard handle returned above.
  const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) throw std::runtime_error("the console has no input");
  return input;
}

ConsoleKeyEvent KeyEventOf(const KEY_EVENT_RECORD& key) {
  return ConsoleKeyEvent{key.bKeyDown != FALSE,
                         key.wRepeatCount,
                         key.wVirtualKeyCode,
                         key.wVirtualScanCode,
                         static_cast<char16_t>(key.uChar.UnicodeChar),
                         key.dwControlKeyState};
}

class WindowsConsole : public SystemConsole {
 public:
  WindowsConsole(HANDLE input, bool input_opened, HANDLE output)
      : input_(input), input_opened_(input_opened), output_(output), session_(input, output) {
    Window();
  }
  ~WindowsConsole() override {
    // The session was given this same input handle, so it leaves before the handle is closed.
    session_.Leave();
    if (input_opened_) CloseHandle(input_);
  }

  std::optional<WindowSize> Size() override {
    const std::optional<SMALL_RECT> window = Window();
    if (!window) return std::nullopt;
    // Both edges of the rectangle are inclusive: Top 100 and Bottom 124 are 25 rows.
    return WindowSize{window->Bottom - window->Top + 1, window->Right - window->Left + 1};
  }

  bool WriteCells(int row, int column, const std::vector<ConsoleCell>& cells) override {
    if (cells.empty()) return true;
    std::vector<CHAR_INFO> records(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      records[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
      records[i].Attributes = cells[i].attributes;
    }
    // Row 1, column 1 is origin_ itself: with origin_ at X 0, Y 100, 80 cells at row 3, column 1
    // fill columns 0 to 79 of buffer row 102.
    const SHORT left = static_cast<SHORT>(origin_.X + column - 1);
    const SHORT top = static_cast<SHORT>(origin_.Y + row - 1);
    SMALL_RECT region{left, top, static_cast<SHORT>(left + static_cast<SHORT>(cells.size()) - 1), top};
    BOOL written = TRUE;
    session_.WhileHeld([&] {
      written = WriteConsoleOutputW(output_, records.data(), COORD{static_cast<SHORT>(cells.size()), 1},
                                    COORD{0, 0}, &region);
    });
    return written != FALSE;
  }

  bool SetCursor(bool visible, int row, int column) override {
    BOOL set = TRUE;
    session_.WhileHeld([&] {
      const CONSOLE_CURSOR_INFO cursor{kUnderlinePercent, visible ? TRUE : FALSE};
      set = SetConsoleCursorInfo(output_, &cursor) &&
            SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                                    static_cast<SHORT>(origin_.Y + row - 1)});
    });
    return set != FALSE;
  }

  bool WriteText(std::u16string_view text) override {
    BOOL written = TRUE;
    session_.WhileHeld([&] {
      const auto* data = reinterpret_cast<const WCHAR*>(text.data());
      std::size_t left = text.size();
      // Text goes out in pieces of at most 4096 units, so 10000 units take at least three calls. A
      // successful call that wrote nothing counts as a failure, since left would not shrink and
      // the loop might never end.
      while (left > 0 && written) {
        DWORD done = 0;
        written = WriteConsoleW(output_, data, static_cast<DWORD>(std::min<std::size_t>(left, 4096)), &done, nullptr);
        if (written && done == 0) written = FALSE;
        data += done;
        left -= done;
      }
    });
    return written != FALSE;
  }

  void Beep() override { WriteText(u"\a"); }

  Read ReadKeyEvents(std::vector<ConsoleKeyEvent>& events, std::optional<std::chrono::milliseconds> timeout) override {
    // A longer or missing timeout is cut to 250 ms, so kDone can come early and without events;
    // the caller has to keep its own deadline and call again.
    const DWORD wait = timeout ? std::min(static_cast<DWORD>(timeout->count()), kWindowCheckMilliseconds)
                               : kWindowCheckMilliseconds;
    switch (WaitForSingleObject(input_, wait)) {
      case WAIT_TIMEOUT: return Read::kDone;
      case WAIT_OBJECT_0: break;
      default: return Read::kGone;
    }
    INPUT_RECORD records[kEventsPerRead];
    DWORD read = 0;
    // Up to 64 records are taken at once; any beyond that keep the handle signalled for the next
    // wait.
    if (!ReadConsoleInputW(input_, records, kEventsPerRead, &read)) return Read::kGone;
    for (DWORD i = 0; i < read; ++i) {
      if (records[i].EventType == KEY_EVENT) events.push_back(KeyEventOf(records[i].Event.KeyEvent));
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
    }
    return Read::kDone;
  }

  bool TakeRepaintRequest() override {
    // The window may move or change size without an event (scrolled, or
    // resized where the buffer stays): compare it too.
    const std::optional<SMALL_RECT> before = window_;
    // Window() overwrites window_, hence the copy taken before. It also moves origin_, so the
    // repaint asked for lands at the new corner.
    const std::optional<SMALL_RECT> now = Window();
    const bool moved = before.has_value() != now.has_value() ||
                       (before && (before->Left != now->Left || before->Top != now->Top ||
                                   before->Right != now->Right || before->Bottom != now->Bottom));
    const bool requested = resized_ || moved;
    resized_ = false;
    return requested;
  }

  void SetFarewell(ConsoleFarewell farewell) override { session_.SetFarewell(farewell, origin_); }
  void Leave() override { session_.Leave(); }

 private:
  // The visible window in the screen buffer; its top left is where row 1,
  // column 1 of the screen is drawn.
  std::optional<SMALL_RECT> Window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output_, &info)) {
      // origin_ keeps its last value on failure, so drawing goes on at the former corner.
      window_.reset();
      return std::nullopt;
    }
    window_ = info.srWindow;
    origin_ = COORD{info.srWindow.Left, info.srWindow.Top};
    return window_;
  }

  HANDLE input_;
  bool input_opened_;
  HANDLE output_;
  ConsoleSession session_;
  std::optional<SMALL_RECT> window_;
  COORD origin_{0, 0};
  bool resized_ = false;
};

}  // namespace

std::unique_ptr<SystemConsole> OpenWindowsConsole(bool keyboard) {
  const HANDLE output = OutputConsole();
  const HANDLE input = InputConsole(keyboard);
  try {
    return std::make_unique<WindowsConsole>(input, !keyboard, output);
  } catch (...) {
    // No destructor runs for an object whose constructor threw, so the opened handle is closed
    // here.
    if (!keyboard) CloseHandle(input);
    throw;
  }
}

}  // namespace platform
