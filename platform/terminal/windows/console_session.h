#pragma once
// The console window held for the length of a run: the input's mode set
// for single keys (no line editing, no echo, no mouse; window size events;
// Ctrl-C and Ctrl-Break still end the run), and what the run changes
// handed back on every way out: a normal end, exit(), a Ctrl-C or
// Ctrl-Break, the window closed, the user logging off, a crash. Handed back
// means the input's and output's modes, the cursor's shape and visibility
// and the output code page as they were, and the cursor where the farewell
// says.
#include <windows.h>

#include "platform/terminal/system_console.h"

namespace platform {

class ConsoleSession {
 public:
  // Takes the console of `input` and `output`; throws std::runtime_error
  // where they are not a console's. One at a time.
  ConsoleSession(HANDLE input, HANDLE output);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Kept ready for the handlers; `origin` is the window's top left cell.
  void SetFarewell(ConsoleFarewell farewell, COORD origin);
  // Hands the console back; later calls and the destructor do nothing.
  void Leave();

  // Runs `write` unless the console was handed back meanwhile (a handler
  // on another thread may do that at any moment); true where it ran.
  template <typename Write>
  bool WhileHeld(Write write) {
    Lock();
    const bool held = Held();
    if (held) write();
    Unlock();
    return held;
  }

 private:
  static void Lock();
  static void Unlock();
  static bool Held();
};

}  // namespace platform
