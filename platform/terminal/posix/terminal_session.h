#pragma once
// The controlling terminal held in raw mode for the length of a run, and
// handed back on every way out: a normal end, a signal that ends the process
// (the terminal is restored, then the signal takes its usual course, so
// Ctrl-C still ends with status 130), a crash, exit(). Ctrl-Z hands the
// terminal back while stopped and takes it again on resume.
//
// Raw means: no echo, no line editing, no CR/LF translation either way, no
// flow control; the signal keys (Ctrl-C, Ctrl-\, Ctrl-Z) keep working. No
// other mode of the terminal is touched (no alternate screen, no keypad or
// cursor key modes, no mouse, no bracketed paste), so nothing is left behind.
#include <string_view>

namespace platform {

class TerminalSession {
 public:
  // Takes the terminal on `terminal_fd` (standard input, or standard output
  // where the keys do not come from the terminal) and writes to `output_fd`.
  // Throws std::runtime_error where `terminal_fd` is not a terminal. One at a
  // time.
  TerminalSession(int terminal_fd, int output_fd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The bytes written just before the modes are restored (colours reset,
  // cursor shown below the last frame); kept ready for the signal handlers.
  void SetFarewell(std::string_view bytes);
  // Writes the farewell and restores the terminal's modes; later calls and
  // the destructor do nothing.
  void Leave();

  // Readable once a resize or a resume is waiting (for poll()).
  int WakeFd() const;
  // Whether the terminal was resized, or the program resumed after a stop,
  // since the last call; either asks for a full repaint.
  bool TakeRepaintRequest();
};

}  // namespace platform
