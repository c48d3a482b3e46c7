#pragma once
// A small model of a text terminal, for the bytes the renderer sends: cursor
// positioning, erase of the screen, auto-wrap on and off (DECAWM), glyphs in
// UTF-8 or raw bytes; colours, cursor visibility and other modes are read and
// passed over. It wraps as one of two kinds of terminal does: at once, when
// a glyph is written in the last column (ANSI.SYS and the BBS terminals), or
// DEC-style, with the wrap pending until the next glyph (xterm, PuTTY).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen_model.h"
#include "platform/core/code_page_437.h"

namespace test_support {

class TerminalModel {
 public:
  enum class Wrap { kAtOnce, kPending };

  explicit TerminalModel(Wrap wrap) : wrap_(wrap) { Erase(); }

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        i = Control(bytes, i + 2);
      } else if (byte == '\r') {
        column_ = 1;
        pending_ = false;
        ++i;
      } else if (byte == '\n') {
        LineFeed();
        ++i;
      } else if (byte < 0x20) {
        ++i;  // the bell and the like show nothing
      } else {
        char32_t glyph = byte;
        std::size_t length = 1;
        if (byte >= 0x80) length = platform::DecodeUtf8(bytes, i, glyph);
        if (length == 0) length = 1;  // not UTF-8: a raw byte
        Put(glyph);
        i += length;
      }
    }
  }

  char32_t At(int row, int column) const { return cells_[Index(row, column)]; }
  bool Autowrap() const { return autowrap_; }
  int Scrolled() const { return scrolled_; }

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * platform::kScreenColumns + column - 1);
  }

  // A CSI sequence from its first parameter byte; where the next byte is.
  std::size_t Control(std::string_view bytes, std::size_t at) {
    std::string parameters;
    while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) < 0x40 || bytes[at] > 0x7E))
      parameters += bytes[at++];
    if (at == bytes.size()) return at;
    const char final = bytes[at];
    std::vector<int> values{0};
    for (char c : parameters) {
      if (c == ';') values.push_back(0);
      if (c >= '0' && c <= '9') values.back() = values.back() * 10 + (c - '0');
    }
    const bool private_mode = !parameters.empty() && parameters[0] == '?';
    if (final == 'H') {
      row_ = std::max(values[0], 1);
      column_ = values.size() > 1 ? std::max(values[1], 1) : 1;
      pending_ = false;
    } else if (final == 'J' && values[0] == 2) {
      Erase();
    } else if (private_mode && values[0] == 7 && (final == 'h' || final == 'l')) {
      autowrap_ = final == 'h';
      pending_ = false;
    }
    return at + 1;
  }

  void Erase() { cells_.fill(U' '); }

  void LineFeed() {
    pending_ = false;
    if (row_ < platform::kScreenRows) {
      ++row_;
      return;
    }
    std::copy(cells_.begin() + platform::kScreenColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - platform::kScreenColumns, cells_.end(), U' ');
    ++scrolled_;
  }

  void Put(char32_t glyph) {
    if (pending_) {
      column_ = 1;
      LineFeed();
    }
    cells_[Index(row_, column_)] = glyph;
    if (column_ < platform::kScreenColumns) {
      ++column_;
    } else if (autowrap_ && wrap_ == Wrap::kAtOnce) {
      column_ = 1;
      LineFeed();
    } else if (autowrap_) {
      pending_ = true;
    }
  }

  Wrap wrap_;
  std::array<char32_t, platform::kScreenRows * platform::kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool pending_ = false;
  bool autowrap_ = true;
  int scrolled_ = 0;
};

}  // namespace test_support
