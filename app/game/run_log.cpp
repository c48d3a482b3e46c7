/*
 * Turns a run's result into one tab-separated line and back, and keeps these lines in a log that
 * is renewed once it reaches its size limit. Record stamps and formats an entry and Append writes
 * it under an exclusive lock, while Entries and PassToday read lines back through ReadEntries and
 * ParseLogLine. The writing and parsing helpers mirror each other, so a change to the line's shape
 * must be made on both sides. Record and PassToday turn a FatalError from the log's files into a
 * line in problems_; Entries lets it through.
 */
#include "app/game/run_log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"

namespace app::game {
namespace {

using platform::FatalError;
using platform::FileMode;
using platform::Sharing;

// Another run's append takes far less than a millisecond: this is patience
// for many runs at once, not for a file a program keeps open.
constexpr std::chrono::milliseconds kLockRetry{10};
// With 10 ms between tries, 500 tries give up after about five seconds.
constexpr int kLockAttempts = 500;
constexpr std::size_t kLongestMessage = 1000;

// Empty fields are kept, so n tabs give n + 1 fields and an empty message still counts as the
// sixth. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Cuts the text to 1000 bytes and blanks control bytes, since a tab or LF inside a field would
// split the line when it is read back.
std::string OneLine(std::string_view text) {
  std::string line(text.substr(0, kLongestMessage));
  for (char& c : line) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // blanked too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return line;
}

std::string CountsText(const std::optional<PassTotals>& totals) {
  if (!totals) return "-";
  return "before=" + std::to_string(totals->records_before) + " after=" + std::to_string(totals->records_after) +
         " blanked=" + std::to_string(totals->blanked) + " removed=" + std::to_string(totals->removed) +
         " mail_deleted=" + std::to_string(totals->mail_deleted);
}

// Digits only, so a sign or a space gives nothing. Eighteen digits always fit in 64 bits; nineteen
// might overflow.
std::optional<std::int64_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "before=12 after=11 ...": the counts of a pass, whichever it names.
std::optional<PassTotals> ParseCounts(std::string_view text) {
  if (text == "-") return std::nullopt;
  PassTotals totals;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    const std::size_t equals = word.find('=');
    // One malformed word drops all the counts, but ParseLogLine still keeps the entry, without
    // totals. A well-formed word with an unknown key is passed over.
    if (equals == std::string_view::npos) return std::nullopt;
    const std::optional<std::int64_t> value = Number(word.substr(equals + 1));
    if (!value) return std::nullopt;
    const std::string_view key = word.substr(0, equals);
    if (key == "before") totals.records_before = *value;
    else if (key == "after") totals.records_after = *value;
    else if (key == "blanked") totals.blanked = *value;
    else if (key == "removed") totals.removed = *value;
    else if (key == "mail_deleted") totals.mail_deleted = *value;
  }
  return totals;
}

// The one failure worth waiting out; the retry loops rethrow any other at once.
bool HeldByAnother(const FatalError& error) { return error.DosError() == platform::dos_error::kSharingViolation; }

}  // namespace

// Whole texts are compared, so an action logged with any other wording does not count as a pass.
bool AgesPlayers(std::string_view action) {
  return action == kUnattendedAction || action == kMenuPassAction || action == "maintain" ||
         action == "maintain --menu-rules";
}

// The sign is written apart from the magnitude, so an offset of -30 minutes gives "-00:30" and -90
// gives "-01:30". PassToday relies on the date being the first ten characters.
std::string LogTime(const platform::LocalDateTime& t) {
  const int offset = t.utc_offset_minutes;
  const int magnitude = offset < 0 ? -offset : offset;
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text.data();
}

// Time and outcome are written as they stand, so they must hold no tab or line end.
std::string LogLine(const RunEntry& entry) {
  return entry.time + '\t' + OneLine(entry.action) + '\t' + entry.outcome + '\t' + CountsText(entry.totals) + '\t' +
         std::to_string(entry.status) + '\t' + OneLine(entry.message) + '\n';
}

std::optional<RunEntry> ParseLogLine(std::string_view line) {
  // Accepts a line that ends in CR LF as well.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> fields = Fields(line);
  // The time's own shape is enough to tell a line from something else.
  if (fields.size() != 6 || fields[0].size() != 25 || fields[0][4] != '-' || fields[0][10] != 'T') return std::nullopt;
  const std::optional<std::int64_t> status = Number(fields[4]);
  if (!status) return std::nullopt;
  RunEntry entry;
  entry.time = fields[0];
  entry.action = fields[1];
  entry.outcome = fields[2];
  entry.totals = ParseCounts(fields[3]);
  entry.status = static_cast<int>(*status);
  entry.message = fields[5];
  return entry;
}

// The clock is held by reference and must outlive the log.
RunLog::RunLog(platform::host::Host& host, std::string game_directory, platform::WallClock& clock,
               std::function<void(std::string_view)> system_log)
    : files_(host, std::move(game_directory)), clock_(clock), system_log_(std::move(system_log)) {}

// Any time the caller put in the entry is overwritten. The system log gets its copy even when the
// file could not be written, but not when the directory is no game.
void RunLog::Record(RunEntry entry) {
  entry.time = LogTime(clock_.Now());
  const std::string line = LogLine(entry);
  try {
    // A folder that is no game (a mount point not mounted, say) gets no file.
    if (!files_.IsDirectory("DATA") && !files_.IsDirectory("MAIL")) return;
    Append(line);
  } catch (const FatalError& error) {
    // Append may throw with the log or its copy still open; closing them here gives up the lock.
    files_.CloseAll();
    problems_.push_back("configtool: " + std::string(kRunLogName) + " not written: " + files_.LastName() + ": " +
                        error.Message());
  }
  // Drops the LF that LogLine put at the end.
  if (system_log_) system_log_(std::string_view(line).substr(0, line.size() - 1));
}

void RunLog::Append(const std::string& line) {
  const int log = files_.FreeFile();
  for (int attempt = 1;; ++attempt) {
    try {
      // A record length of 1 makes record numbers byte positions counted from 1.
      files_.Open(kRunLogName, log, FileMode::kRecord, Sharing::kExclusive, 1);
      break;
    } catch (const FatalError& error) {
      if (!HeldByAnother(error) || attempt == kLockAttempts) throw;
      clock_.Sleep(kLockRetry);
    }
  }
  if (files_.Length(log) >= kRunLogLimit) {
    // Copied whole while the lock is held, so no other run appends to a
    // log on its way out, and no system has to rename a file held open.
    const int old = files_.FreeFile();
    files_.Open(kOldRunLogName, old, FileMode::kOutput, Sharing::kExclusive);
    std::vector<std::uint8_t> piece(64 * 1024);
    for (std::int64_t offset = 0;;) {
      const std::size_t got = files_.ReadBytes(log, offset, piece);
      if (got == 0) break;
      files_.WriteBytes(old, std::span<const std::uint8_t>(piece.data(), got));
      offset += static_cast<std::int64_t>(got);
    }
    // The copy is closed before the log is emptied, so a failure up to here leaves the log's own
    // lines in place.
    files_.Close(old);
    files_.Truncate(log);
  }
  // Measured under the lock and after any truncation. In a log of 100 bytes the first new byte is
  // record 101; in an emptied one it is record 1.
  const std::int64_t end = files_.Length(log);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(line[i]);
    files_.PutRecord(log, end + static_cast<std::int64_t>(i) + 1, std::span<const std::uint8_t>(&byte, 1));
  }
  files_.Close(log);  // the records gathered go out in one write
}

void RunLog::ReadEntries(const char* name, std::vector<RunEntry>& entries) {
  if (!files_.Exists(name)) return;
  const int number = files_.FreeFile();
  for (int attempt = 1;; ++attempt) {
    try {
      files_.Open(name, number, FileMode::kInput, Sharing::kOrdinary);
      break;
    } catch (const FatalError& error) {
      if (!HeldByAnother(error) || attempt == kLockAttempts) throw;
      clock_.Sleep(kLockRetry);
    }
  }
  try {
    while (!files_.AtEnd(number)) {
      // Lines that do not parse are skipped, so a damaged line does not hide the others.
      if (std::optional<RunEntry> entry = ParseLogLine(files_.ReadLine(number))) entries.push_back(std::move(*entry));
    }
  } catch (...) {
    // Frees the file number before the error goes on, as Entries does not close anything itself.
    files_.Close(number);
    throw;
  }
  files_.Close(number);
}

std::vector<RunEntry> RunLog::Entries() {
  std::vector<RunEntry> entries;
  ReadEntries(kOldRunLogName, entries);
  ReadEntries(kRunLogName, entries);
  return entries;
}

std::optional<RunEntry> RunLog::PassToday() {
  std::vector<RunEntry> entries;
  try {
    ReadEntries(kRunLogName, entries);
    // Just after the log was renewed, the last pass stands in the old one.
    if (std::none_of(entries.begin(), entries.end(), [](const RunEntry& e) { return AgesPlayers(e.action); })) {
      std::vector<RunEntry> older;
      ReadEntries(kOldRunLogName, older);
      // Put in front to keep the list oldest first, which the backward search below needs.
      entries.insert(entries.begin(), older.begin(), older.end());
    }
  } catch (const FatalError& error) {
    files_.CloseAll();
    problems_.push_back("configtool: " + std::string(kRunLogName) + " not read, so the pass runs: " +
                        files_.LastName() + ": " + error.Message());
    return std::nullopt;
  }
  // Compares local dates as text and leaves the UTC offset out.
  const std::string today = LogTime(clock_.Now()).substr(0, 10);
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (!AgesPlayers(entry->action)) continue;
    // Skipped and failed passes are passed over: a pass done at 00:05 and a skipped one at 09:00
    // the same day still give the 00:05 entry.
    if (entry->outcome != kOutcomeDone && entry->outcome != kOutcomePartlyDone) continue;
    if (entry->time.substr(0, 10) == today) return *entry;
    return std::nullopt;  // the last pass was on another day
  }
  return std::nullopt;
}

}  // namespace app::game
