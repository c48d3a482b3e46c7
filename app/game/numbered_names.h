#pragma once
// The game's numbered file names, node<N>.cfg and m<number>.dat: found in any
// case, the number spelt as the game spells it (no leading zeros or blanks).
#include <optional>
#include <string_view>

namespace app::game {

// The number in `name` between `start` and `end` (compared ignoring case),
// where it is a 16-bit number written as IntegerToTrimmedText writes it.
std::optional<long> NumberInName(std::string_view name, std::string_view start, std::string_view end);

}  // namespace app::game
