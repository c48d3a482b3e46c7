#pragma once
// Text for a console as Windows takes it whatever its code page: the UTF-8
// that every report is written in, as UTF-16 for WriteConsoleW. The text
// comes in pieces, which may end inside a character: its first bytes wait
// for the rest in the next piece.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class ConsoleText {
 public:
  // The UTF-16 of what came before and `utf8`, up to a character that
  // `utf8` leaves unfinished. Bytes that are no UTF-8 are each U+FFFD.
  std::wstring Take(std::string_view utf8);
  // What is left over, as U+FFFD (nothing came to finish it).
  std::wstring Finish();
  const std::string& Pending() const { return pending_; }

 private:
  std::string pending_;
};

// How much of `text` one WriteConsoleW is given: a bounded piece, never
// ending between the two halves of a surrogate pair.
std::size_t ConsolePieceLength(std::wstring_view text);

}  // namespace platform
