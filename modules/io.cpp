#include "modules/io.h"

#include <optional>

#include "modules/system.h"
#include "platform/console/keys.h"
#include "platform/console/screen_model.h"
#include "platform/core/fatal_error.h"
#include "platform/core/number_text.h"

namespace modules {
namespace {

using platform::Console;
using platform::Key;

constexpr char kStepLeft = '\x1d';  // printed, moves the cursor one column left
constexpr std::int16_t kCancelled = 27;

constexpr char kEnter = '\r';
constexpr char kTab = '\t';
constexpr char kBackspace = '\b';
constexpr char kEsc = '\x1b';

Key NextKey(Console& console) {
  Key key;
  while (key.empty()) key = console.PollKey();
  return key;
}

// Shows one glyph where the cursor stands and leaves the cursor on it. Two
// writes: as one text, the pair would not fit in the last column and would
// start on a new line.
void Redraw(Console& console, char glyph) {
  console.Write(std::string(1, glyph));
  console.Write(std::string(1, kStepLeft));
}

// Writes `text` and one blank after it, which erases what an edit left
// beyond the text. A text that ends in column 80 has no cell after it, so
// the blank is left out there: it would go to the next row.
void WriteWithBlankAfter(Console& console, const std::string& text) {
  const int room = platform::kScreenColumns + 1 - console.CursorColumn();
  const bool ends_in_last_column = static_cast<int>(text.size()) == room;
  console.Write(ends_in_last_column ? text : text + ' ');
}

// Control codes would split a stored line or move the cursor or clear the
// screen when written; the editor takes only Backspace, Tab, Enter and Esc.
bool IsRefusedControl(char c) {
  auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 31 && c != kBackspace && c != kTab && c != kEnter && c != kEsc;
}

class LineEditor {
 public:
  LineEditor(Console& console, const std::string& text, std::int16_t maximum)
      : console_(console), buffer_(text), maximum_(maximum), start_column_(console.CursorColumn()) {}

  // Edits until a key ends it; returns the exit key as the caller gets it.
  std::int16_t Run(std::int16_t exit_key) {
    console_.Write(buffer_);
    console_.LocateColumnShowingCursor(start_column_);
    Redraw(console_, buffer_.empty() || buffer_[0] == ' ' || buffer_[0] == '\0' ? ' ' : buffer_[0]);
    for (Key key = NextKey(console_); key != platform::kEnterKey; key = NextKey(console_)) {
      if (!PastLastColumn()) Redraw(console_, CharacterAtPosition());
      if (std::optional<std::int16_t> ended = Handle(key)) {
        if (*ended >= 0) exit_key = *ended;
        break;
      }
      PlaceCursor();
    }
    Finish();
    return exit_key;
  }

  const std::string& Buffer() const { return buffer_; }

 private:
  static constexpr std::int16_t kKeepExitKey = -1;

  std::size_t Index() const { return static_cast<std::size_t>(position_ - 1); }
  int Length() const { return static_cast<int>(buffer_.size()); }
  bool PastEnd() const { return position_ > Length(); }

  // The position past the end of a field whose last cell is column 80 has no
  // cell of its own: the cursor waits just past column 80, as after a glyph
  // written there, and nothing wraps or scrolls.
  bool PastLastColumn() const {
    return start_column_ + position_ - 1 == platform::kScreenColumns + 1 && position_ > maximum_;
  }

  // The cursor to the position, with the cell there redrawn.
  void PlaceCursor() {
    if (PastLastColumn()) {
      console_.LocatePastLastColumn();
      return;
    }
    console_.LocateColumn(start_column_ + position_ - 1);
    Redraw(console_, PastEnd() || buffer_[Index()] == ' ' ? ' ' : buffer_[Index()]);
  }

  char CharacterAtPosition() const { return position_ > maximum_ || PastEnd() ? ' ' : buffer_[Index()]; }

  // Writes the buffer from the position on and blanks the old last cell.
  void WriteTail() { console_.Write(buffer_.substr(Index()) + ' '); }

  // Handles one key; a value means the edit ends (kKeepExitKey: with the
  // exit key as the caller set it).
  std::optional<std::int16_t> Handle(const Key& key) {
    if (platform::IsExtended(key)) return HandleExtended(platform::ScanCode(key));
    if (platform::IsTypedControlCharacter(key)) {
      console_.Beep();  // a control character, if typed as its picture: no key's action
      return std::nullopt;
    }
    const char c = key[0];
    switch (c) {
      case kBackspace: Backspace(); return std::nullopt;
      case kTab: return kKeepExitKey;
      case kEsc: return kCancelled;
      default: break;
    }
    if (IsRefusedControl(c)) {
      console_.Beep();
    } else if (insert_) {
      Insert(c);
    } else {
      Overwrite(c);
    }
    return std::nullopt;
  }

  std::optional<std::int16_t> HandleExtended(std::uint8_t scan_code) {
    namespace scan = platform::scan;
    switch (scan_code) {
      case scan::kRight:
        if (Length() >= position_) ++position_;
        return std::nullopt;
      case scan::kLeft:
        if (position_ > 1) --position_;
        return std::nullopt;
      case scan::kDelete:
        if (Length() >= position_) {
          buffer_.erase(Index(), 1);
          WriteTail();
        }
        return std::nullopt;
      case scan::kInsert:
        insert_ = !insert_;
        return std::nullopt;
      default:
        return static_cast<std::int16_t>(scan_code);
    }
  }

  void Backspace() {
    if (position_ <= 1) return;
    console_.Write(std::string(1, kStepLeft));
    if (PastEnd()) {
      console_.Write(" ");
    } else {
      WriteTail();
    }
    buffer_.erase(Index() - 1, 1);
    --position_;
  }

  void Overwrite(char c) {
    if (Length() >= position_) {
      buffer_[Index()] = c;
    } else if (maximum_ >= position_) {
      buffer_ += c;
    } else {
      console_.Beep();
      return;
    }
    console_.Write(std::string(1, c));
    ++position_;
  }

  // The field is a fixed width: a full text takes no more characters.
  void Insert(char c) {
    if (maximum_ < position_ || Length() >= maximum_) {
      console_.Beep();
      return;
    }
    buffer_.insert(Index(), 1, c);
    console_.Write(buffer_.substr(Index()));
    ++position_;
  }

  void Finish() {
    for (int i = 0; i < maximum_ && i < Length(); ++i)
      if (buffer_[static_cast<std::size_t>(i)] == '\0') buffer_[static_cast<std::size_t>(i)] = ' ';
    console_.LocateColumn(start_column_);
    WriteWithBlankAfter(console_, buffer_);
  }

  Console& console_;
  std::string buffer_;
  const int maximum_;
  const int start_column_;
  int position_ = 1;
  bool insert_ = false;
};

}  // namespace

void EditLine(Console& console, std::string& text, std::int16_t& maximum, std::int16_t& exit_key) {
  return platform::InModule("IO", [&] {
    LineEditor editor(console, text, maximum);
    const std::int16_t ended = editor.Run(exit_key);
    exit_key = ended;
    if (exit_key != kCancelled) text = editor.Buffer();
    console.HideCursor();
  });
}

void EditField(Console& console, std::string& text, std::int16_t& maximum, std::int16_t& exit_key,
               float& foreground, float& background) {
  return platform::InModule("IO", [&] {
    std::int16_t saved_foreground = 0;
    std::int16_t saved_background = 0;
    GetColors(console, saved_foreground, saved_background);
    console.SetColors(platform::RoundToInteger(foreground), platform::RoundToInteger(background));
    const int start_column = console.CursorColumn();
    while (static_cast<int>(text.size()) < maximum) text += ' ';
    console.Write(text);
    console.LocateColumn(start_column);
    EditLine(console, text, maximum, exit_key);
    console.SetColors(saved_foreground, saved_background);
    console.LocateColumn(start_column);
    WriteWithBlankAfter(console, text);
    console.WriteLine();
  });
}

Key GetKey(Console& console) {
  return platform::InModule("IO", [&] {
    return NextKey(console);
  });
}

}  // namespace modules
