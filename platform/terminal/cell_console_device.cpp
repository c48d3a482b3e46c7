#include "platform/terminal/cell_console_device.h"

#include <algorithm>

#include "platform/core/fatal_error.h"
#include "platform/core/code_page_437.h"
#include "platform/terminal/plain_lines_device.h"

namespace platform {
namespace {

constexpr std::string_view kEnlargeNotice = "Please enlarge the console window to 80 x 25.";

std::u16string Utf16Of(std::string_view utf8) {
  std::u16string out;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code_point = 0;
    const std::size_t length = DecodeUtf8(utf8, at, code_point);
    if (length == 0) {
      ++at;  // plain lines are whole UTF-8; nothing else is passed on
      continue;
    }
    at += length;
    if (code_point >= 0x10000) {
      code_point -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code_point >> 10));
      out += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    } else {
      out += static_cast<char16_t>(code_point);
    }
  }
  return out;
}

}  // namespace

CellConsoleDevice::CellConsoleDevice(std::unique_ptr<SystemConsole> console, ScreenOptions options,
                                     SteadyClock& clock)
    : console_(std::move(console)), options_(options), clock_(clock) {
  Measure();
}

CellConsoleDevice::~CellConsoleDevice() { Close(); }

void CellConsoleDevice::Close() {
  if (closed_) return;
  closed_ = true;
  KeepFarewellReady();
  console_->Leave();
}

ConsoleFarewell CellConsoleDevice::Farewell() const {
  if (notice_shown_ && !ShowsLines()) return ConsoleFarewell{2, false};  // below the notice
  if (!ShowsLines() && screen_drawn_) {
    // Column 1 of the line after the program's output: the cursor's row, or
    // the next where the cursor stands inside a row.
    const int row = shown_.Column() == 1 ? shown_.Row() : shown_.Row() + 1;
    return row > rows_ ? ConsoleFarewell{rows_, true} : ConsoleFarewell{row, false};
  }
  return ConsoleFarewell{0, line_open_};
}

void CellConsoleDevice::KeepFarewellReady() {
  // Ctrl-C may end the run at any moment: the console hands itself back
  // with the farewell it was last given.
  const ConsoleFarewell farewell = Farewell();
  if (farewell_ == farewell) return;
  console_->SetFarewell(farewell);
  farewell_ = farewell;
}

void CellConsoleDevice::Measure() {
  if (const auto size = console_->Size()) {
    rows_ = size->rows;
    columns_ = size->columns;
  } else {
    rows_ = kScreenRows;  // size unknown: assume it fits
    columns_ = kScreenColumns;
  }
}

bool CellConsoleDevice::TooSmall() const { return rows_ < kScreenRows || columns_ < kScreenColumns; }

void CellConsoleDevice::Check(bool written) {
  // The console went away; the next wait ends the run.
  if (!written) gone_ = true;
}

void CellConsoleDevice::Blank() {
  const std::vector<ConsoleCell> blank(static_cast<std::size_t>(std::max(columns_, 1)), ConsoleCell{});
  for (int row = 1; row <= rows_ && !gone_; ++row) Check(console_->WriteCells(row, 1, blank));
  frame_.Invalidate();
  cursor_.reset();
}

void CellConsoleDevice::BlankBeyondScreen() {
  if (columns_ > kScreenColumns) {
    const std::vector<ConsoleCell> blank(static_cast<std::size_t>(columns_ - kScreenColumns), ConsoleCell{});
    for (int row = 1; row <= kScreenRows && !gone_; ++row) Check(console_->WriteCells(row, kScreenColumns + 1, blank));
  }
  const std::vector<ConsoleCell> blank(static_cast<std::size_t>(columns_), ConsoleCell{});
  for (int row = kScreenRows + 1; row <= rows_ && !gone_; ++row) Check(console_->WriteCells(row, 1, blank));
}

void CellConsoleDevice::ShowNotice() {
  Blank();
  std::vector<ConsoleCell> notice;
  for (char c : kEnlargeNotice.substr(0, static_cast<std::size_t>(std::max(columns_, 1))))
    notice.push_back(ConsoleCell{static_cast<char16_t>(c), 0x07});
  if (!gone_) Check(console_->WriteCells(1, 1, notice));
  if (!gone_) Check(console_->SetCursor(true, 1, static_cast<int>(notice.size()) + 1));
  screen_drawn_ = false;
  notice_shown_ = true;
  KeepFarewellReady();
}

void CellConsoleDevice::Present(const ScreenModel& screen) {
  shown_ = screen;
  presented_ = true;
  if (gone_ || closed_ || ShowsLines()) return;  // the lines are what the user sees meanwhile
  if (TooSmall()) {
    if (!notice_shown_) ShowNotice();
    return;
  }
  notice_shown_ = false;
  // A window larger than the screen shows nothing from before beside it or below.
  if (!screen_drawn_) BlankBeyondScreen();
  for (const CellSpan& span : frame_.Changes(screen)) {
    std::vector<ConsoleCell> cells;
    for (int column = span.first_column; column <= span.last_column; ++column)
      cells.push_back(ConsoleCellOf(screen.At(span.row, column)));
    if (!gone_) Check(console_->WriteCells(span.row, span.first_column, cells));
  }
  const Cursor cursor{screen.CursorVisible(), screen.Row(), screen.Column()};
  if (cursor_ != cursor && !gone_) {
    Check(console_->SetCursor(cursor.visible, cursor.row, cursor.column));
    cursor_ = cursor;
  }
  screen_drawn_ = true;
  KeepFarewellReady();
}

void CellConsoleDevice::Echo(std::string_view text, bool line_end) {
  if (!ShowsLines() || gone_ || closed_) return;
  if (screen_drawn_) {
    // The window shrank under the screen: the lines start on a clear one.
    Blank();
    if (!gone_) Check(console_->SetCursor(true, 1, 1));
    screen_drawn_ = false;
    line_open_ = false;
  }
  const std::string lines = PlainLinesOf(text, line_end);
  if (lines.empty()) return;
  line_open_ = lines.back() != '\n';
  if (!gone_) Check(console_->WriteText(Utf16Of(lines)));
  KeepFarewellReady();
}

void CellConsoleDevice::Redraw() {
  Measure();
  screen_drawn_ = false;
  frame_.Invalidate();
  cursor_.reset();
  notice_shown_ = false;
  if (presented_) Present(shown_);
}

void CellConsoleDevice::Bell() {
  if (!gone_ && !closed_) console_->Beep();
}

void CellConsoleDevice::WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) {
  const std::size_t before = keys.size();
  bool looked = false;
  for (;;) {
    if (console_->TakeRepaintRequest()) Redraw();
    if (gone_) throw ProgramEnd{1};
    if (keys.size() > before) return;
    const TimePoint now = Now();
    // A wait to a deadline lasts until the clock is there: the system's
    // timeouts are whole milliseconds and may end early.
    if (looked && deadline && now >= *deadline) return;
    if (!options_.keyboard && !deadline) throw ProgramEnd{1};
    std::optional<std::chrono::milliseconds> timeout;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
      timeout = std::chrono::milliseconds(std::clamp<long long>(left, 0, 60'000));
    }
    std::vector<ConsoleKeyEvent> events;
    const SystemConsole::Read read = console_->ReadKeyEvents(events, timeout);
    looked = true;
    if (read == SystemConsole::Read::kGone) {
      gone_ = true;
      continue;
    }
    // Keys typed while the notice hides the screen are not for the screen,
    // and without a keyboard the keys are nobody's.
    if (!options_.keyboard || (TooSmall() && !ShowsLines())) continue;
    std::deque<Key> arrived;
    for (const ConsoleKeyEvent& event : events) AppendConsoleKeys(event, arrived);
    keys.insert(keys.end(), arrived.begin(), arrived.end());
  }
}

CivilDate CellConsoleDevice::Today() { return LocalToday(); }

}  // namespace platform
