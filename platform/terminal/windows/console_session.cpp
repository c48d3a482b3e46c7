#include "platform/terminal/windows/console_session.h"

#include <cstdlib>
#include <stdexcept>

namespace platform {
namespace {

// Everything the handlers touch is here, set before they are installed.
CRITICAL_SECTION g_lock;
bool g_lock_made = false;
HANDLE g_input = INVALID_HANDLE_VALUE;
HANDLE g_output = INVALID_HANDLE_VALUE;
DWORD g_saved_input_mode = 0;
DWORD g_saved_output_mode = 0;
CONSOLE_CURSOR_INFO g_saved_cursor{};
UINT g_saved_output_code_page = 0;
ConsoleFarewell g_farewell;
COORD g_origin{0, 0};
volatile LONG g_open = 0;   // a session exists and has not left
volatile LONG g_held = 0;   // the console is not handed back yet
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;

// Single keys: no line editing, no echo, no mouse, no terminal sequences;
// window size events; Ctrl-C as the event that ends the run.
constexpr DWORD kDropped = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
constexpr DWORD kAdded = ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT;

// Called with the lock held, or from a crash.
void HandBack() {
  if (!g_held) return;
  g_held = 0;
  if (g_farewell.row > 0) {
    SetConsoleCursorPosition(g_output, COORD{g_origin.X, static_cast<SHORT>(g_origin.Y + g_farewell.row - 1)});
  }
  if (g_farewell.line_end) {
    DWORD written = 0;
    WriteConsoleW(g_output, L"\n", 1, &written, nullptr);
  }
  SetConsoleCursorInfo(g_output, &g_saved_cursor);
  SetConsoleMode(g_input, g_saved_input_mode);
  SetConsoleMode(g_output, g_saved_output_mode);
  if (g_saved_output_code_page != 0 && GetConsoleOutputCP() != g_saved_output_code_page)
    SetConsoleOutputCP(g_saved_output_code_page);
}

void HandBackLocked() {
  EnterCriticalSection(&g_lock);
  HandBack();
  LeaveCriticalSection(&g_lock);
}

// Runs on a thread of its own. The console is handed back, then the event
// takes its usual course (the next handler, the system's, ends the process).
BOOL WINAPI OnControlEvent(DWORD) {
  if (g_open) HandBackLocked();
  return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  // The crashed thread may hold the lock: hand back without it then.
  if (TryEnterCriticalSection(&g_lock)) {
    HandBack();
    LeaveCriticalSection(&g_lock);
  } else {
    HandBack();
  }
  return g_previous_filter ? g_previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void HandBackAtExit() {
  if (g_open) HandBackLocked();
}

}  // namespace

ConsoleSession::ConsoleSession(HANDLE input, HANDLE output) {
  if (!g_lock_made) {
    InitializeCriticalSection(&g_lock);
    g_lock_made = true;
  }
  if (g_open) throw std::logic_error("the console is already taken");
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode) ||
      !GetConsoleCursorInfo(output, &cursor))
    throw std::runtime_error("no console to take");
  g_input = input;
  g_output = output;
  g_saved_input_mode = input_mode;
  g_saved_output_mode = output_mode;
  g_saved_cursor = cursor;
  g_saved_output_code_page = GetConsoleOutputCP();
  g_farewell = ConsoleFarewell{};
  g_origin = COORD{0, 0};
  static bool at_exit_registered = false;
  if (!at_exit_registered) at_exit_registered = std::atexit(HandBackAtExit) == 0;
  g_open = 1;
  g_held = 1;
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  g_previous_filter = SetUnhandledExceptionFilter(OnCrash);
  SetConsoleMode(input, (input_mode & ~kDropped) | kAdded);
}

ConsoleSession::~ConsoleSession() { Leave(); }

void ConsoleSession::SetFarewell(ConsoleFarewell farewell, COORD origin) {
  Lock();
  g_farewell = farewell;
  g_origin = origin;
  Unlock();
}

void ConsoleSession::Leave() {
  if (!g_open) return;
  HandBackLocked();
  SetUnhandledExceptionFilter(g_previous_filter);
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  g_open = 0;
}

void ConsoleSession::Lock() { EnterCriticalSection(&g_lock); }
void ConsoleSession::Unlock() { LeaveCriticalSection(&g_lock); }
bool ConsoleSession::Held() { return g_held != 0; }

}  // namespace platform
