#include "app/game/removed_mail.h"

#include <optional>

#include "app/game/player_record.h"

namespace app::game {

namespace {

using platform::FileServices;
using platform::Spelling;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The mail number a name stands for, whatever its case ("M7.DAT" gives 7);
// nothing for any other name, or one whose number is not written as
// MailFileName writes it ("m07.dat").
std::optional<std::int16_t> MailNumberOf(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(Lower(c));
  if (lower.size() < 6 || lower.front() != 'm' || !lower.ends_with(".dat")) return std::nullopt;
  const std::string digits = lower.substr(1, lower.size() - 5);
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  long value = 0;
  std::size_t i = digits[0] == '-' ? 1 : 0;
  if (i == digits.size()) return std::nullopt;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return std::nullopt;
    value = value * 10 + (digits[i] - '0');
  }
  if (digits[0] == '-') value = -value;
  if (value < -32768 || value > 32767 || MailFileName(value) != lower) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

template <typename Visit>
void ForEachSet(const std::bitset<65536>& bits, Visit visit) {
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits.test(i)) visit(i);
}

}  // namespace

void RemovedMail::Check(FileServices& files) {
  if (Empty()) return;
  files.ChangeDirectory("MAIL");
  // MAIL is listed once for every removed player, however many there are.
  std::bitset<65536> seen;     // a file stands for the number
  std::bitset<65536> as_spelt;  // ... and it is spelt as the game spells it
  for (const std::string& name : files.MatchingNames("M*.DAT")) {
    const std::optional<std::int16_t> number = MailNumberOf(name);
    if (!number || !numbers_.test(Index(*number))) continue;
    // A second spelling of one name: the lookup refuses it, naming both.
    if (seen.test(Index(*number))) files.CheckDeletable(name);
    seen.set(Index(*number));
    if (!files.CheckDeletable(name, Spelling::kExact)) continue;
    if (name == MailFileName(*number)) as_spelt.set(Index(*number));
    else other_spellings_.push_back(name);
  }
  numbers_ = as_spelt;  // a missing mail file is no error and is forgotten
  files.ChangeDirectory("..");
}

void RemovedMail::Delete(FileServices& files) {
  if (Empty()) return;
  files.ChangeDirectory("MAIL");
  ForEachSet(numbers_, [&](std::size_t i) {
    files.DeleteIfPresent(MailFileName(Number(i)), Spelling::kExact);
    numbers_.reset(i);
  });
  while (!other_spellings_.empty()) {
    files.DeleteIfPresent(other_spellings_.back(), Spelling::kExact);
    other_spellings_.pop_back();
  }
  // One flush carries every delete.
  files.FlushDirectory(".");
  files.ChangeDirectory("..");
}

std::size_t RemovedMail::NotDeleted(std::size_t at_most, std::vector<std::string>& names) const {
  std::size_t count = 0;
  auto note = [&](const std::string& name) {
    if (count++ < at_most) names.push_back("MAIL\\" + name);
  };
  ForEachSet(numbers_, [&](std::size_t i) { note(MailFileName(Number(i))); });
  for (const std::string& name : other_spellings_) note(name);
  return count;
}

}  // namespace app::game
