/*
 * Builds the folder names of backups and reads them back. A name is a cleaned prefix, a date stamp
 * of fixed width and, from the second attempt, a number. BackupOrderOf takes the stamp apart by
 * position, so its offsets and the format in BackupFolderName must change together.
 */
#include "app/cli/backup_names.h"

#include <cstdio>

namespace app::cli {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.';
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of `text` from `at`, exactly `count` of them.
bool Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (text.size() < at + count) return false;
  for (std::size_t i = at; i < at + count; ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

}  // namespace

std::string BackupNamePrefix(std::string_view game_directory) {
  // A host path separates its names with '/' on every system.
  while (!game_directory.empty() && game_directory.back() == '/') game_directory.remove_suffix(1);
  const std::size_t slash = game_directory.rfind('/');
  std::string_view last = slash == std::string_view::npos ? game_directory : game_directory.substr(slash + 1);
  // "C:/" has lost its slash by now and "C:" names no folder, so it ends as the fallback name, as
  // "/" does.
  if (last.size() == 2 && last[1] == ':') last = {};  // a drive's root
  std::string prefix;
  for (std::size_t i = 0; i < last.size(); ++i) {
    const char c = last[i];
    // For "Käse" the first byte of the ä gives '_' and its second byte is skipped here, which
    // makes "K_se".
    if (IsContinuationByte(c) && i > 0 && !IsNameCharacter(last[i - 1])) continue;  // the same character's '_'
    prefix += IsNameCharacter(c) && !(c == '.' && prefix.empty()) ? c : '_';
  }
  return prefix.empty() ? "brimox" : prefix;
}

std::string BackupFolderName(const std::string& prefix, const platform::LocalDateTime& t, int attempt) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string name = prefix + stamp;
  // The first attempt has no number, so the suffixes begin at "-2".
  return attempt == 1 ? name : name + "-" + std::to_string(attempt);
}

std::string IncompleteBackupName(const std::string& final_name) { return "." + final_name + ".incomplete"; }

std::optional<BackupOrder> BackupOrderOf(const std::string& prefix, std::string_view name) {
  // "-YYYY-MM-DD-HHMMSS" after the prefix.
  constexpr std::size_t kStampLength = 18;
  // The prefix alone proves little: with prefix "game", the name "game-2-2026-12-23-031500" starts
  // with it too, but "2-20" stands where the year belongs and the digit check rejects it.
  if (!name.starts_with(prefix) || name.size() < prefix.size() + kStampLength) return std::nullopt;
  const std::string_view stamp = name.substr(prefix.size(), kStampLength);
  if (stamp[0] != '-' || !Digits(stamp, 1, 4) || stamp[5] != '-' || !Digits(stamp, 6, 2) || stamp[8] != '-' ||
      !Digits(stamp, 9, 2) || stamp[11] != '-' || !Digits(stamp, 12, 6))
    return std::nullopt;
  BackupOrder order;
  // Fixed widths from year down to second make plain string comparison follow time. The attempt is
  // compared after the stamp and as a number, so 10 sorts after 9.
  order.stamp = std::string(stamp.substr(1, 4)) + std::string(stamp.substr(6, 2)) + std::string(stamp.substr(9, 2)) +
                std::string(stamp.substr(12, 6));
  const std::string_view rest = name.substr(prefix.size() + kStampLength);
  if (rest.empty()) return order;
  // "-<attempt>": 2 or more, without a leading zero, as BackupFolderName writes it.
  if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' || rest[1] == '0' || !Digits(rest, 1, rest.size() - 1))
    return std::nullopt;
  // At most five digits get this far, so the value is 99999 or less and std::stoi cannot overflow.
  order.attempt = std::stoi(std::string(rest.substr(1)));
  if (order.attempt < 2) return std::nullopt;
  return order;
}

}  // namespace app::cli
