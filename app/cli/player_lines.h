#pragma once
// The lines and JSON objects the reports give a player record: the columns
// of `players` and of `maintain`, in fixed widths (the record's own for the
// names), so that a long report streams without being measured first.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/pass_outcome.h"
#include "app/player_record.h"
#include "platform/terminal/glyph_encoding.h"

namespace app::cli {

inline constexpr std::string_view kPlayersHeader =
    " RECORD  NAME A                          NAME B                MAIL FILE    IDLE  KEEP  MENU PASS  /M PASS\n";
inline constexpr std::string_view kRemovedPlayersHeader =
    "OUTCOME   RECORD  NAME A                          NAME B                MAIL FILE    IDLE\n";

// A record as `players` lists it, with what the next menu and /M passes do.
void AppendPlayerLine(std::string& out, std::int64_t number, const PlayerRecord& record, PassOutcome menu,
                      PassOutcome unattended, platform::GlyphEncoding encoding);
nlohmann::ordered_json PlayerJson(std::int64_t number, const PlayerRecord& record, PassOutcome menu,
                                  PassOutcome unattended);

// A removed player as `maintain` reports it (the idle days the pass gave it).
void AppendRemovedPlayerLine(std::string& out, std::int64_t number, const PlayerRecord& record, PassOutcome outcome,
                             platform::GlyphEncoding encoding);
nlohmann::ordered_json RemovedPlayerJson(std::int64_t number, const PlayerRecord& record, PassOutcome outcome);

}  // namespace app::cli
