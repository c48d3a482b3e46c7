/*
 * Shows screen models or plain lines on a POSIX terminal and turns its input bytes into keys.
 * ShowsLines decides whether Present or Echo writes, and flags remember what is on the terminal,
 * so that each knows when to clear it. A failed write or read only sets gone_; WaitForKeys, the
 * loop that also serves repaint requests, turns that into the end of the run. Once Close has run,
 * Send drops its bytes.
 */
#include "platform/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/fatal_error.h"
#include "platform/glyph_encoding.h"
#include "platform/local_date.h"
#include "platform/plain_lines_device.h"

namespace platform {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr const char* kEnlargeNotice = "Please enlarge the terminal to 80 x 25.";

bool OnLinuxConsole() {
  const char* term = std::getenv("TERM");
  return term && std::strcmp(term, "linux") == 0;
}

GlyphEncoding TerminalEncoding() {
  if (!isatty(kOutput)) throw std::runtime_error("standard output is not a terminal");
  return LocaleGlyphEncoding();
}

}  // namespace

// renderer_ and decoder_ take encoding_, so it must be declared before them: members are built in
// declaration order, not in the order of this list.
TerminalDevice::TerminalDevice(Options options)
    : options_(options),
      encoding_(TerminalEncoding()),
      session_(options.keyboard ? kInput : kOutput, kOutput),
      renderer_(encoding_, OnLinuxConsole()),
      decoder_(encoding_, KeyDecoder::SequenceTimeoutFrom(std::getenv("ESCDELAY"))) {
  MeasureTerminal();
}

TerminalDevice::~TerminalDevice() { Close(); }

void TerminalDevice::Close() {
  // An explicit Close followed by the destructor's must hand the terminal back only once.
  if (closed_) return;
  closed_ = true;
  if (ShowsLines()) {
    SetLinesFarewell();
  } else if (presented_) {
    session_.SetFarewell(renderer_.Farewell(shown_, rows_));
  }
  session_.Leave();
}

void TerminalDevice::MeasureTerminal() {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = kScreenRows;  // size unknown: assume it fits
    columns_ = kScreenColumns;
  }
}

bool TerminalDevice::TooSmall() const { return rows_ < kScreenRows || columns_ < kScreenColumns; }

void TerminalDevice::Send(const std::string& bytes) {
  if (gone_ || closed_) return;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take only part: of 2000 bytes, 1200 written leaves 800 for the next pass.
    ssize_t written = write(kOutput, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      gone_ = true;  // the terminal went away; the next wait ends the run
      return;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void TerminalDevice::Present(const ScreenModel& screen) {
  // Kept even when nothing is drawn, for Redraw and Close. Redraw passes shown_ itself, so screen
  // may refer to the very object assigned here.
  shown_ = screen;
  presented_ = true;
  if (ShowsLines()) return;  // the lines are what the user sees meanwhile
  if (TooSmall()) {
    // The notice is sent once, not at each Present; Redraw clears the flag so that a resize shows
    // it again.
    if (!notice_shown_) {
      Send(std::string("\x1b[0m\x1b[H\x1b[2J\x1b[?25h") + kEnlargeNotice);
      renderer_.Invalidate();
      notice_shown_ = true;
    }
    return;
  }
  notice_shown_ = false;
  const std::string frame = renderer_.Frame(screen);
  if (!frame.empty()) Send(frame);
  screen_drawn_ = true;
  session_.SetFarewell(renderer_.Farewell(screen, rows_));
}

void TerminalDevice::Echo(std::string_view text, bool line_end) {
  if (!ShowsLines()) return;
  std::string out;
  if (screen_drawn_) {
    // The terminal shrank under the screen: the lines start on a clear one.
    out = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h";
    renderer_.Invalidate();
    screen_drawn_ = false;
    line_open_ = false;
  }
  const std::string lines = PlainLinesOf(text, line_end, encoding_);
  if (!lines.empty()) line_open_ = lines.back() != '\n';
  // In raw mode a line feed does not return to column 1 of its own.
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (!out.empty()) Send(out);
  SetLinesFarewell();
}

// An unfinished line gets a line end, so what follows the program starts at column 1.
void TerminalDevice::SetLinesFarewell() {
  session_.SetFarewell(std::string("\x1b[0m\x1b[?25h") + (line_open_ ? "\r\n" : ""));
}

void TerminalDevice::Redraw() {
  MeasureTerminal();
  renderer_.Invalidate();
  notice_shown_ = false;
  if (presented_) Present(shown_);
}

void TerminalDevice::Bell() { Send("\a"); }

void TerminalDevice::ReadInput() {
  char buffer[512];
  ssize_t got = read(kInput, buffer, sizeof buffer);
  if (got > 0) {
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), Now(), arrived_);
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    gone_ = true;  // end of input, hangup (EIO) or another failure
  }
}

void TerminalDevice::WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) {
  // Makes poll run once even when the deadline has already passed, so input that is waiting is
  // still read.
  bool looked = false;
  for (;;) {
    if (session_.TakeRepaintRequest()) Redraw();
    if (gone_) throw ProgramEnd{1};
    const TimePoint now = Now();
    decoder_.Expire(now, arrived_);
    // Keys typed while the notice hides the screen are not for the screen.
    if (TooSmall() && !ShowsLines()) arrived_.clear();
    if (!arrived_.empty()) {
      keys.insert(keys.end(), arrived_.begin(), arrived_.end());
      arrived_.clear();
      return;
    }
    if (looked && deadline && now >= *deadline) return;
    // Without a keyboard no key can end a wait for one: the run ends instead.
    if (!options_.keyboard && !deadline) throw ProgramEnd{1};

    std::optional<TimePoint> until = deadline;
    // The decoder's deadline can shorten the sleep, so that Expire runs on time: with 500 ms to
    // the caller's and 50 ms to the decoder's, poll sleeps 50 ms.
    if (auto pending = decoder_.Deadline()) until = until ? std::min(*until, *pending) : *pending;
    int timeout_ms = -1;
    if (until) {
      // Rounded up, as 0.4 ms cut to 0 would spin until the deadline. A past deadline gives 0, and
      // 90 s gives 60000, after which the loop works out the rest.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
      timeout_ms = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }
    // poll skips a negative descriptor, so without a keyboard only the wake descriptor is watched.
    // Its result is not looked at: waking is enough to reach TakeRepaintRequest again.
    pollfd fds[2] = {{options_.keyboard ? kInput : -1, POLLIN, 0}, {session_.WakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    looked = true;
    if (ready < 0) {
      if (errno == EINTR) continue;
      gone_ = true;
      continue;
    }
    // A hangup or an error still goes to read, which takes any bytes left and reports the end
    // itself.
    if (fds[0].revents & POLLNVAL) gone_ = true;
    else if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
  }
}

TimePoint TerminalDevice::Now() { return std::chrono::steady_clock::now(); }

CivilDate TerminalDevice::Today() { return LocalToday(); }

}  // namespace platform
