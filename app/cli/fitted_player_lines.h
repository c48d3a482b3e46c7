#pragma once
// The lines of `players` fitted to a terminal narrower than the full table,
// for a person reading it: the mail file and keep columns are left out (a
// pipe, a file or --wide give them), and the names share the room the
// record number, idle days and both passes' outcomes leave, a name too long
// for its column cut at a whole glyph and ending in » (code page 437's
// 0xAF).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/cli/player_lines.h"
#include "app/game/pass_outcome.h"
#include "platform/core/glyph_encoding.h"

namespace app::cli {

// The full table's width: its header's, without the line end.
inline constexpr std::size_t kFullPlayersWidth = kPlayersHeader.size() - 1;
// The fitted table is never narrower than this, however narrow the terminal.
inline constexpr std::size_t kNarrowestPlayersWidth = 80;

class FittedPlayerLines {
 public:
  // Lines of at most `width` columns, or of kNarrowestPlayersWidth where
  // `width` is less; the names at most as wide as their fields.
  FittedPlayerLines(std::size_t width, platform::GlyphEncoding encoding);

  const std::string& Header() const { return header_; }
  // A record's line written at `at`, which has kLongestPlayerLine bytes
  // free; returns the end of what was written.
  char* PutPlayerLine(char* at, std::int64_t number, PlayerLines::Record record, game::PassOutcome menu,
                      game::PassOutcome unattended);

 private:
  std::size_t name_a_width_;
  std::size_t name_b_width_;
  platform::GlyphEncoding encoding_;
  std::string header_;
  std::string line_;  // the line being made, its room kept from line to line
};

}  // namespace app::cli
