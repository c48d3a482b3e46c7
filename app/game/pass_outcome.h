#pragma once
// What a maintenance pass does to one record: the player stays (a day
// older), or is removed, the slot then blanked to "DELETED" while some record
// keeps slots and dropped otherwise. The pass and the reports that foretell
// it decide alike.
#include <cstdint>

namespace app::game {

enum class PassOutcome { kStays, kBlanked, kRemoved };

// The idle days after the pass's one more day: 32767 wraps to -32768, as the
// stored two bytes do.
inline std::int16_t AgedIdleDays(std::int16_t idle_days) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint16_t>(idle_days) + 1u));
}

// For a record whose idle days, already aged, are `aged_idle_days`.
inline PassOutcome OutcomeOf(std::int16_t aged_idle_days, std::int16_t idle_limit, bool keep_slots) {
  if (aged_idle_days < idle_limit) return PassOutcome::kStays;
  return keep_slots ? PassOutcome::kBlanked : PassOutcome::kRemoved;
}

inline const char* OutcomeName(PassOutcome outcome) {
  switch (outcome) {
    case PassOutcome::kStays: return "stays";
    case PassOutcome::kBlanked: return "blanked";
    case PassOutcome::kRemoved: return "removed";
  }
  return "stays";
}

}  // namespace app::game
