#include "platform/terminal/terminal_device.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/fatal_error.h"
#include "platform/core/glyph_encoding.h"
#include "platform/terminal/plain_lines_device.h"

namespace platform {
namespace {

constexpr const char* kEnlargeNotice = "Please enlarge the terminal to 80 x 25.";

}  // namespace

TerminalDevice::TerminalDevice(std::unique_ptr<SystemTerminal> terminal, Options options)
    : options_(options),
      terminal_(std::move(terminal)),
      encoding_(terminal_->Encoding()),
      renderer_(encoding_),
      decoder_(encoding_, KeyDecoder::SequenceTimeoutFrom(std::getenv("ESCDELAY")),
               KeyDecoder::ConventionOfTerm(std::getenv("TERM"))) {
  MeasureTerminal();
}

TerminalDevice::~TerminalDevice() { Close(); }

void TerminalDevice::Close() {
  if (closed_) return;
  closed_ = true;
  if (ShowsLines()) {
    SetLinesFarewell();
  } else if (presented_) {
    terminal_->SetFarewell(renderer_.Farewell(shown_, rows_));
  }
  terminal_->Leave();
}

void TerminalDevice::MeasureTerminal() {
  if (const auto size = terminal_->Size()) {
    rows_ = size->rows;
    columns_ = size->columns;
  } else {
    rows_ = kScreenRows;  // size unknown: assume it fits
    columns_ = kScreenColumns;
  }
}

bool TerminalDevice::TooSmall() const { return rows_ < kScreenRows || columns_ < kScreenColumns; }

void TerminalDevice::Send(const std::string& bytes) {
  if (gone_ || closed_) return;
  // The terminal went away; the next wait ends the run.
  if (!terminal_->Write(bytes)) gone_ = true;
}

void TerminalDevice::Present(const ScreenModel& screen) {
  shown_ = screen;
  presented_ = true;
  if (ShowsLines()) return;  // the lines are what the user sees meanwhile
  if (TooSmall()) {
    if (!notice_shown_) {
      // Auto-wrap on again, as for the lines: the notice may not fit a row.
      Send(std::string("\x1b[0m\x1b[?7h\x1b[H\x1b[2J\x1b[?25h") + kEnlargeNotice);
      renderer_.Invalidate();
      notice_shown_ = true;
    }
    return;
  }
  notice_shown_ = false;
  const std::string frame = renderer_.Frame(screen);
  if (!frame.empty()) Send(frame);
  screen_drawn_ = true;
  terminal_->SetFarewell(renderer_.Farewell(screen, rows_));
}

void TerminalDevice::Echo(std::string_view text, bool line_end) {
  if (!ShowsLines()) return;
  std::string out;
  if (screen_drawn_) {
    // The terminal shrank under the screen: the lines start on a clear one,
    // with auto-wrap on again for long lines.
    out = "\x1b[0m\x1b[?7h\x1b[H\x1b[2J\x1b[?25h";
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

void TerminalDevice::SetLinesFarewell() {
  terminal_->SetFarewell(std::string("\x1b[0m\x1b[?25h") + (line_open_ ? "\r\n" : ""));
}

void TerminalDevice::Redraw() {
  MeasureTerminal();
  renderer_.Invalidate();
  notice_shown_ = false;
  if (presented_) Present(shown_);
}

void TerminalDevice::Bell() { Send("\a"); }

void TerminalDevice::WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) {
  bool looked = false;
  for (;;) {
    if (terminal_->TakeRepaintRequest()) Redraw();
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
    if (auto pending = decoder_.Deadline()) until = until ? std::min(*until, *pending) : *pending;
    std::optional<std::chrono::milliseconds> timeout;
    if (until) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
      timeout = std::chrono::milliseconds(std::clamp<long long>(left, 0, 60'000));
    }
    std::string bytes;
    const SystemTerminal::Read read = terminal_->ReadBytes(bytes, timeout);
    looked = true;
    if (read == SystemTerminal::Read::kGone) {
      gone_ = true;  // end of input, hangup or another failure
      continue;
    }
    if (!bytes.empty()) decoder_.Feed(bytes, Now(), arrived_);
  }
}

TimePoint TerminalDevice::Now() { return std::chrono::steady_clock::now(); }

CivilDate TerminalDevice::Today() { return LocalToday(); }

}  // namespace platform
