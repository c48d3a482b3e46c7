#pragma once
// The JSON objects the reports give a player record, one element of
// "records" (`players`) or "players" (`maintain`) each, written in place like
// the report lines (at `at`, which has kLongestPlayerJson bytes free; the end
// of what was written is returned): the text JsonText gives, with a name of
// plain bytes copied whole instead of built as a JSON value first.
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/game/pass_outcome.h"
#include "app/game/player_record.h"

namespace app::cli {

// Room for any object and a comma before it: both names all \u00XX escapes
// (6 bytes a byte), the rest short.
inline constexpr std::size_t kLongestPlayerJson = (game::PlayerRecord::kNameAWidth + game::PlayerRecord::kNameBWidth) * 6 + 512;

using PlayerRecordBytesView = std::span<const std::uint8_t, game::kPlayerRecordLength>;

// {"record", "name_a", "name_b", "mail_file_no", "mail_file", "idle_days",
// "keep_slots_flag", "keeps_slots", "menu_pass", "unattended_pass"}
char* PutPlayerJson(char* at, std::int64_t number, PlayerRecordBytesView record, game::PassOutcome menu,
                    game::PassOutcome unattended);
// {"record", "name_a", "name_b", "mail_file_no", "mail_file", "idle_days", "outcome"}
char* PutRemovedPlayerJson(char* at, std::int64_t number, PlayerRecordBytesView record, game::PassOutcome outcome);

}  // namespace app::cli
