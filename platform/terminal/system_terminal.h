#pragma once
// The operating system's side of the real terminal, in the terms the terminal
// device needs: raw mode for the length of a run (handed back on every way
// out, the signals that end the process included), bytes read with a
// timeout, bytes written, the window's size and word of its changes; and the
// locale's encoding and today's date for the devices on the real clock. Each
// operating system implements it in a folder of its own beside posix/.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console_device.h"
#include "platform/core/wall_clock.h"
#include "platform/core/glyph_encoding.h"

namespace platform {

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

class SystemTerminal {
 public:
  virtual ~SystemTerminal() = default;

  // How the terminal is sent glyphs (the user's locale says).
  virtual GlyphEncoding Encoding() const = 0;

  // The bytes written just before raw mode is turned off (colours reset,
  // cursor shown below the last frame); kept ready for the signals that end
  // the process.
  virtual void SetFarewell(std::string_view bytes) = 0;
  // Writes the farewell and turns raw mode off; later calls do nothing.
  virtual void Leave() = 0;

  enum class Read { kDone, kGone };
  // Waits up to `timeout` (none: as long as it takes) for bytes from the
  // keyboard or a repaint request, and appends the bytes that came. kGone
  // once the terminal is: end of input, a hangup, an input error.
  virtual Read ReadBytes(std::string& bytes, std::optional<std::chrono::milliseconds> timeout) = 0;
  // Writes all of `bytes`; false once the terminal is gone.
  virtual bool Write(std::string_view bytes) = 0;

  // The window's size, where the system knows it.
  virtual std::optional<WindowSize> Size() = 0;
  // Whether the window was resized, or the program resumed after a stop,
  // since the last call; either asks for a full repaint.
  virtual bool TakeRepaintRequest() = 0;
};

// Takes the terminal on standard output, and standard input with the
// `keyboard` (it must be the terminal too), into raw mode. Throws
// std::runtime_error where they are not a terminal. One at a time. (A
// system whose console is drawn by cells, as Windows', has no such terminal:
// its screen device stands on system_console.h instead.)
std::unique_ptr<SystemTerminal> OpenSystemTerminal(bool keyboard);

// Whether standard input, standard output is a terminal.
bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();
// The columns of the terminal on standard output, as wide as a line can be
// before it wraps; none where standard output is no terminal (a pipe, a
// file) or the system does not tell its width.
std::optional<int> StandardOutputColumns();
// Whether a person can press a key at the terminal on standard input, so
// that a run may wait for one: POSIX, where it is a terminal; Windows, where
// it is a console whose window is visible on the interactive desktop (a task
// that Task Scheduler starts has a console that nobody sees).
bool KeyCanBePressedAtStandardInput();
// Whether the process is in the foreground of the terminal on standard
// output: a job in the background may write there but must leave the
// terminal's modes and screen to the foreground (taking the modes would stop
// it).
bool InForegroundOfStandardOutput();

// The encoding the program's words come in and its reports and messages
// are written in: the user's locale's (LC_CTYPE as the environment sets it)
// on POSIX; UTF-8 on Windows, whose words come from the wide command line
// and whose console is written in UTF-16 (standard_streams.h).
GlyphEncoding LocaleGlyphEncoding();
// The encoding of the terminal: the one CONFIGTOOL_CHARSET names (for a
// terminal in code page 437 on a host with no such locale), else the
// locale's.
GlyphEncoding TerminalGlyphEncoding();

// The date and time now in local time, and today's date.
LocalDateTime LocalNow();
CivilDate LocalToday();

}  // namespace platform
