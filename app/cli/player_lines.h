#pragma once
// The lines the reports give a player record: the columns
// of `players` and of `maintain`, in fixed widths (the record's own for the
// names), so that a long report streams without being measured first. Each
// line is written in place at `at`, which has kLongestPlayerLine bytes free,
// and the end of what was written is returned: a report of a million records
// makes no string of its own for a line or a field.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/game/pass_outcome.h"
#include "app/game/player_record.h"
#include "platform/core/glyph_encoding.h"

namespace app::cli {

inline constexpr std::string_view kPlayersHeader =
    " RECORD  NAME A                          NAME B                MAIL FILE    IDLE  KEEP  MENU PASS  /M PASS\n";
inline constexpr std::string_view kRemovedPlayersHeader =
    "OUTCOME   RECORD  NAME A                          NAME B                MAIL FILE    IDLE\n";

// Room for any line: both names all escapes (4 columns a byte), the rest short.
inline constexpr std::size_t kLongestPlayerLine = (game::PlayerRecord::kNameAWidth + game::PlayerRecord::kNameBWidth) * 4 + 128;

class PlayerLines {
 public:
  using Record = std::span<const std::uint8_t, game::kPlayerRecordLength>;

  explicit PlayerLines(platform::GlyphEncoding encoding) : encoding_(encoding) {}

  // A record as `players` lists it, with what the next menu and /M passes do.
  char* PutPlayerLine(char* at, std::int64_t number, Record record, game::PassOutcome menu, game::PassOutcome unattended);
  // A removed player as `maintain` reports it (the idle days the pass gave it).
  char* PutRemovedPlayerLine(char* at, std::int64_t number, Record record, game::PassOutcome outcome);

 private:
  // Record number, both names, mail file and idle days.
  char* PutRecordColumns(char* at, std::int64_t number, game::PlayerRecordView record);
  char* PutNumber(char* at, std::int64_t number);

  platform::GlyphEncoding encoding_;
  // The record number column of the line before and a space, as a word (its
  // first column lowest): a report numbers its lines one up, so the next
  // number is mostly the last one with its last digit one higher.
  std::int64_t last_number_ = -1;
  std::uint64_t number_column_ = 0;
};

}  // namespace app::cli
