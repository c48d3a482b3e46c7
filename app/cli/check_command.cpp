// configtool check [--fix] [--quiet]: a health report of the game
// directory. Reads only, under read locks; --fix removes the leftovers of an
// interrupted run. Its findings are problems (something will fail, or data
// is at risk: status 3) or notes (the game as it is meant to be: status 0),
// so that a morning check from cron alarms only on what needs the sysop.
#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <set>
#include <vector>

#include "app/cli/command_failure.h"
#include "app/cli/command.h"
#include "app/cli/command_options.h"
#include "app/game/exit_status.h"
#include "app/game/game_directory_check.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/node_fields.h"
#include "app/game/numbered_names.h"
#include "app/game/player_file_reader.h"
#include "app/cli/shown_text.h"
#include "app/game/player_record.h"
#include "app/game/restore_files.h"
#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/host/path_syntax.h"
#include "platform/files/game_file_system.h"
#include "platform/core/number_text.h"

namespace app::cli {
namespace {

using platform::DirectoryEntry;
using platform::host::EntryKind;
using platform::FileServices;

enum class Severity { kProblem, kNote };

// The order of the members matters: findings are made from brace lists that leave out the last
// ones, so a finding without a stated severity is an unfixed problem.
struct Finding {
  // Not owned, so it must outlive the finding; the kinds given in this code are string literals.
  const char* kind;
  std::string file;  // relative to the game directory
  std::string text;  // shown as it stands
  Severity severity = Severity::kProblem;
  bool fixed = false;
};

// What each kind of finding is to the sysop. Notes: a record that keeps
// slots, mail that /M keeps after removing its player, a drop file the BBS
// writes only while a caller is in the game (or names by a DOS path this
// system cannot reach), a file a node or a run holds at this moment.
Severity SeverityOf(std::string_view kind) {
  // A kind that is not in this list counts as a problem, so a new kind of note has to be added
  // here or it will raise the exit status.
  for (const char* note : {"keeps_slots", "unowned_mail", "drop_file_missing", "held"})
    if (kind == note) return Severity::kNote;
  return Severity::kProblem;
}

// A leftover that --fix removed stays in the report but no longer counts, so a run that repaired
// its last problem ends with status 0.
bool IsProblem(const Finding& f) { return f.severity == Severity::kProblem && !f.fixed; }

// How often each mail number occurs in player.dat and its first two records:
// flat in the size of the file.
class MailNumbers {
 public:
  // One place for each 16-bit value. The three arrays take 65536 times 4 + 8 + 8 bytes, about 1.3
  // MB, however many players there are.
  MailNumbers() : count_(65536, 0), first_(65536, 0), second_(65536, 0) {}
  void Count(std::int16_t number, std::int64_t record) {
    const std::size_t i = Index(number);
    if (count_[i] == 0) first_[i] = record;
    else if (count_[i] == 1) second_[i] = record;
    // Stops at the maximum instead of wrapping to 0, which would make a number in use look
    // unowned.
    if (count_[i] < UINT32_MAX) ++count_[i];
  }
  // The number is cut to 16 bits as the records hold it, so 65535 and -1 ask for the same place.
  std::uint32_t CountOf(long number) const { return count_[Index(static_cast<std::int16_t>(number))]; }
  std::int64_t First(long number) const { return first_[Index(static_cast<std::int16_t>(number))]; }
  std::int64_t Second(long number) const { return second_[Index(static_cast<std::int16_t>(number))]; }

 private:
  // Going through the unsigned type keeps the index in range: 0 to 32767 stay as they are, -32768
  // becomes 32768 and -1 becomes 65535.
  static std::size_t Index(std::int16_t number) { return static_cast<std::uint16_t>(number); }
  std::vector<std::uint32_t> count_;
  std::vector<std::int64_t> first_, second_;
};

constexpr std::size_t kRecordsNamed = 10;  // of the records that keep slots
// Mail numbers are 16 bits: a large player file shares many. The first ones
// are named, the rest counted, so that the report stays readable and flat.
constexpr int kSharedNumbersNamed = 20;

// One pass over the game directory. The steps share the list of findings, the mail numbers counted
// from player.dat and the set of files already reported as held, so their order in Run matters. It
// keeps a reference to the context's file services, which must outlive it.
class HealthCheck {
 public:
  HealthCheck(CommandContext& context, bool fix) : files_(context.files), fix_(fix) {}

  std::vector<Finding> Run() {
    // A directory that is missing or out of reach is reported once here, and the steps that need
    // it are skipped.
    const bool data = Directory("DATA");
    const bool mail = Directory("MAIL");
    const std::vector<DirectoryEntry> game = Concerning(".", [&] { return files_.List("."); });
    CaseTwins(game, "");
    if (data) CaseTwins(List("DATA"), "DATA/");
    if (mail) CaseTwins(List("MAIL"), "MAIL/");
    const bool players_read = PlayerFile();
    // Needs a player.dat read to its end: after a broken read the counts are incomplete, and mail
    // of the unread players would be reported as unowned.
    if (mail && players_read) UnownedMail();
    UnfinishedRestore();
    Leftovers(game, "");
    if (data) Leftovers(List("DATA"), "DATA/");
    if (mail) Leftovers(List("MAIL"), "MAIL/");
    NodeFiles();
    if (data) UmnNumber();
    // Comes last, so that files found held while being read are already in held_ and are not
    // reported a second time.
    HeldFiles(game, data, mail);
    // Moves the findings out, so Run is meant for one call on an object.
    return std::move(findings_);
  }

 private:
  void Add(const char* kind, std::string file, std::string text) {
    findings_.push_back({kind, std::move(file), std::move(text), SeverityOf(kind)});
  }

  // Names the game takes for one: each group of them once.
  void CaseTwins(const std::vector<DirectoryEntry>& entries, const std::string& where) {
    // Keyed by the name in ASCII capitals: "Player.dat" and "PLAYER.DAT" meet under one key, while
    // bytes outside a to z must match exactly. The map also fixes the order of the groups in the
    // report.
    std::map<std::string, std::vector<std::string>> spellings;
    for (const DirectoryEntry& entry : entries) {
      std::string key = entry.name;
      for (char& c : key) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      spellings[key].push_back(where + entry.name);
    }
    for (const auto& [key, names] : spellings) {
      if (names.size() < 2) continue;
      std::string listed;
      for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
      Add("case_twins", names.front(),
          "names differ only in case (" + listed + "): every action that uses the name refuses to run; "
          "keep the one that belongs and remove the other");
    }
  }

  // A file that could not be read: held by a node, or another failure.
  void CannotRead(const std::string& file, const platform::FatalError& error) {
    // A sharing violation is a passing state and becomes a note; other errors become the problem
    // "unreadable". The insert tells whether the file is new to held_, so one file gives one such
    // note.
    if (error.DosError() == platform::dos_error::kSharingViolation) {
      if (held_.insert(file).second) Add("held", file, "held by a game node at this moment (not read)");
      return;
    }
    Add("unreadable", file, error.Message());
  }

  bool Directory(const std::string& name) {
    try {
      if (files_.IsDirectory(name)) return true;
      Add("missing_directory", name, "missing");
    } catch (const platform::FatalError& error) {
      // Two spellings: the scan of the game directory names them.
      if (!game::IsCaseTwinRefusal(error)) Add("missing_directory", name, "not reached (" + error.Message() + ")");
    }
    return false;
  }

  std::vector<DirectoryEntry> List(const std::string& name) {
    return Concerning(name, [&] { return files_.List(name); });
  }

  // Reads player.dat once, for three checks: a broken last record, records that keep slots, and
  // mail numbers in use. Returns false when a read fails; findings added before that stay in the
  // report.
  bool PlayerFile() {
    try {
      game::PlayerFileReader reader(files_);
      if (reader.TrailingBytes() != 0) {
        Add("partial_record", "player.dat",
            std::to_string(reader.Bytes()) + " bytes, not a whole number of " + std::to_string(game::kPlayerRecordLength) +
                "-byte records: the next pass drops the last " + std::to_string(reader.TrailingBytes()) + " bytes");
      }
      std::int64_t keeping = 0;
      std::string named;
      reader.ForEach([&](std::int64_t number, game::PlayerFileReader::Record record) {
        if (record[game::PlayerRecord::kKeepSlotsFlagOffset] == 'Y') {
          // Counts on after the tenth record but stops naming them: with 12 such records the text
          // gives the total 12, ten record numbers and ", ...".
          if (++keeping <= static_cast<std::int64_t>(kRecordsNamed)) named += (named.empty() ? "" : ", ") + std::to_string(number);
        }
        mail_.Count(game::PlayerRecord::Decode(record).mail_file_no, number);
        return true;
      });
      if (keeping > 0) {
        Add("keeps_slots", "player.dat",
            std::to_string(keeping) + (keeping == 1 ? " record keeps" : " records keep") + " slots (record " + named +
                (keeping > static_cast<std::int64_t>(kRecordsNamed) ? ", ..." : "") +
                "): the maintenance blanks removed players to DELETED instead of dropping them");
      }
      int shared = 0;
      // The counter is a long because a 16-bit one could never pass 32767 and end the loop.
      for (long number = -32768; number <= 32767; ++number) {
        const std::uint32_t count = mail_.CountOf(number);
        // The count is tested first, so shared rises for shared numbers alone. With 25 of them, 20
        // get a finding of their own and the rest appear below as "5 more".
        if (count < 2 || ++shared > kSharedNumbersNamed) continue;
        Add("shared_mail_number", "MAIL/" + game::MailFileName(number),
            "mail number " + std::to_string(number) + " is shared by " + std::to_string(count) + " records (" +
                std::to_string(mail_.First(number)) + ", " + std::to_string(mail_.Second(number)) +
                (count > 2 ? ", ..." : "") + ")");
      }
      if (shared > kSharedNumbersNamed) {
        Add("shared_mail_number", "player.dat",
            std::to_string(shared - kSharedNumbersNamed) + " more mail numbers are shared by two records or more");
      }
      return true;
    } catch (const platform::FatalError& error) {
      CannotRead("player.dat", error);
      return false;
    }
  }

  // Relies on the counts that PlayerFile has filled in. Names that do not read as a mail file's
  // are left out of account.
  void UnownedMail() {
    for (const DirectoryEntry& entry : List("MAIL")) {
      if (entry.kind != EntryKind::kFile) continue;
      const std::optional<long> number = game::NumberInName(entry.name, "m", ".dat");
      if (number && mail_.CountOf(*number) == 0) Add("unowned_mail", "MAIL/" + entry.name, "no player owns it");
    }
  }

  // maint.tmp, the hidden files of the atomic writes and those of a
  // restore, where nobody is writing them now.
  void Leftovers(const std::vector<DirectoryEntry>& entries, const std::string& where) {
    for (const DirectoryEntry& entry : entries) {
      // The maintenance's work file is looked for in the game directory itself, where `where` is
      // empty, and by its DOS name, so the case of its letters does not matter.
      const bool temp = where.empty() && platform::DosNameOf(entry.name) == "MAINT.TMP";
      const bool restored = game::IsRestoreTempName(entry.name);
      if (!temp && !restored && !platform::IsBesideName(entry.name)) continue;
      const std::string file = where + entry.name;
      // A directory or other entry under such a name is reported but not removed, even with --fix.
      if (entry.kind != EntryKind::kFile) {
        Add("leftover", file, "in the way of the next run, and no regular file: remove it by hand");
        continue;
      }
      // Tested before the file is called a leftover: one in use belongs to a run that is still
      // going, so it becomes a note and --fix passes it by.
      if (IsHeld(file)) {
        Add("held", file, temp ? "held at this moment: a maintenance is running" : "held at this moment: a write is running");
        held_.insert(file);
        continue;
      }
      Add("leftover", file,
          temp ? "left by an interrupted maintenance"
               : (restored ? "left by an interrupted restore" : "left by an interrupted write"));
      if (!fix_) continue;
      try {
        files_.RemoveFile(file);
        // back() is the finding added just above, so no other finding may be added in between.
        // Adding it before the removal means that a failed removal is reported too, with its
        // reason, and still counts as a problem.
        findings_.back().fixed = true;
        findings_.back().text += ": removed";
      } catch (const platform::FatalError& error) {
        findings_.back().text += ": not removed (" + error.Message() + ")";
      }
    }
  }

  // A restore that stopped between its first rename and its end left the
  // game part old, part restored; only running it again puts that right.
  void UnfinishedRestore() {
    std::optional<std::string> folder;
    try {
      // Qualified because the member function of the same name would be found first. An empty
      // optional means no unfinished restore; an empty string inside it means one whose folder is
      // not known, which gets the text without a path.
      folder = game::UnfinishedRestore(files_);
    } catch (const platform::FatalError& error) {
      CannotRead(game::kRestoreMarker, error);
      return;
    }
    if (!folder) return;
    const std::string shown = platform::host::ShownHostPath(*folder);
    Add("restore_unfinished", game::kRestoreMarker,
        folder->empty() ? "a restore did not finish: run configtool restore again with its backup folder"
                        : "a restore from " + shown + " did not finish: run configtool restore " + shown +
                              " again to complete it");
  }

  // Takes the node files one at a time; one that cannot be read is reported and the others are
  // still checked.
  void NodeFiles() {
    for (const game::NodeFileName& name : Concerning(".", [&] { return game::FindNodeFiles(files_); })) {
      game::NodeFile file;
      try {
        file = game::ReadNodeFile(files_, name.name);
      } catch (const platform::FatalError& error) {
        CannotRead(name.name, error);
        continue;
      }
      // Ends the checks of this file, so an oversized one gives this single finding and not a row
      // of others about its lines.
      if (file.too_large) {
        Add("node_file_lines", name.name, std::to_string(file.bytes) + " bytes: too large for a node file");
        continue;
      }
      if (file.lines.size() != 4)
        Add("node_file_lines", name.name, std::to_string(file.lines.size()) + " lines, not 4");
      for (std::size_t i = 0; i < file.lines.size(); ++i) {
        if (!HoldsControlCharacters(file.lines[i])) continue;
        // A line beyond the known fields has no label and is named by its place, counted from 1.
        const std::string what = i < std::size(kNodeFields) ? kNodeFields[i].label : "line " + std::to_string(i + 1);
        Add("node_file_control", name.name, what + " holds control characters");
      }
      const std::string drop_file = file.Answers().drop_file_path;
      if (drop_file.empty()) {
        Add("drop_file_missing", name.name, "names no drop file");
      } else if (!HoldsControlCharacters(drop_file) && !files_.Exists(drop_file)) {
        Add("drop_file_missing", name.name, "the drop file " + Shown(drop_file, platform::GlyphEncoding::kUtf8) + " does not exist");
      }
    }
  }

  // Accepts one optional sign and at least one digit, with spaces around them: " -42 " passes,
  // while "4 2", a lone "+", a blank line and a line with a tab do not. The size of the number is
  // not checked.
  static bool IsNumberLine(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    text = text.substr(start, text.find_last_not_of(' ') + 1 - start);
    if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  }

  void UmnNumber() {
    constexpr const char* kName = "DATA/umn.dat";
    if (!files_.Exists(kName)) {
      Add("umn_not_a_number", kName, "missing: the game reset writes it");
      return;
    }
    try {
      const int number = files_.FreeFile();
      files_.Open(kName, number, platform::FileMode::kInput, platform::Sharing::kOrdinary);
      // The order of these tests matters: the length comes first so that a huge file is not read
      // in as one line, then the end of file, since an empty file has no line to read.
      const bool small = files_.Length(number) <= 1024;
      const bool holds_number = small && !files_.AtEnd(number) && IsNumberLine(files_.ReadLine(number));
      files_.Close(number);
      if (!holds_number) Add("umn_not_a_number", kName, "does not hold a number");
    } catch (const platform::FatalError& error) {
      CannotRead(kName, error);
    }
  }

  void Held(const std::string& file) { Held(file, file, platform::Spelling::kAnyCase); }

  // `file` as the report names it, `name` as the services look it up.
  bool IsHeld(const std::string& name, platform::Spelling spelling = platform::Spelling::kAnyCase) {
    try {
      return files_.IsHeld(name, spelling);
    } catch (const platform::FatalError&) {
      return false;  // what cannot be reached is reported where it is read
    }
  }

  void Held(const std::string& file, const std::string& name, platform::Spelling spelling) {
    // A file already reported as held is not tested again, which also keeps it to one note.
    if (held_.count(file) != 0 || !IsHeld(name, spelling)) return;
    held_.insert(file);
    Add("held", file, "held by a game node at this moment");
  }

  // Tests the files that nodes use, whether or not an earlier step had reason to open them.
  void HeldFiles(const std::vector<DirectoryEntry>& game, bool data, bool mail) {
    Held("player.dat");
    for (const DirectoryEntry& entry : game) {
      if (game::NodeOfFileName(entry.name)) Held(entry.name);
    }
    if (data) {
      Held("DATA/umn.dat");
      Held("DATA/dh.dat");
    }
    if (!mail) return;
    // Listed before the change of directory, because "MAIL" is relative to the game directory.
    const std::vector<DirectoryEntry> entries = List("MAIL");
    Concerning("MAIL", [&] { files_.ChangeDirectory("MAIL"); });
    // As listed: one listing of MAIL for all its files, however many.
    for (const DirectoryEntry& entry : entries) {
      if (entry.kind == EntryKind::kFile && game::NumberInName(entry.name, "m", ".dat"))
        Held("MAIL/" + entry.name, entry.name, platform::Spelling::kExact);
    }
    // The current directory belongs to the shared file services, and the report prints it later,
    // so it has to be set back. IsHeld catches the file services' errors, so one failing file does
    // not end the loop before this line.
    Concerning("MAIL", [&] { files_.ChangeDirectory(".."); });
  }

  FileServices& files_;
  bool fix_;
  std::vector<Finding> findings_;
  MailNumbers mail_;
  // Paths as the report spells them, with "DATA/" or "MAIL/" in front where they belong there.
  std::set<std::string> held_;
};

class Check : public Command {
 public:
  void AddOptions(CLI::App& command) override {
    command.add_flag("--fix", fix_,
                     "remove the leftovers of an interrupted run (only those, and only where no process holds them)");
    CLI::Option* quiet = command.add_flag("--quiet", quiet_, "print nothing when there is no problem");
    AddJsonOption(command, json_);
    // Has to follow AddJsonOption: CLI11 looks the other option up by name at this moment and
    // throws if it is not declared yet.
    quiet->excludes("--json");
  }
  int Run(CommandContext& context) override;

 private:
  bool fix_ = false;
  bool quiet_ = false;
  bool json_ = false;
};

std::string Counted(std::int64_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

}  // namespace

int Check::Run(CommandContext& context) {
  RequireGameDirectory(context);
  // Without --fix the command changes nothing in the game, and no entry is set.
  if (fix_) context.logged = game::RunEntry{.action = "check --fix"};
  const platform::FileSystemJudgement file_system =
      Concerning(".", [&] { return platform::JudgeGameFileSystem(context.files); });
  // Comes before the health check, so a refusal stops the command before any file is removed.
  // Without --fix the check goes on, and an unsafe file system becomes a finding instead.
  if (fix_) Concerning(".", [&] { platform::RefuseUnsafeFileSystem(context.files); });
  std::vector<Finding> findings = HealthCheck(context, fix_).Run();
  if (file_system.unsafe) {
    // Put at the front to head the report. It keeps the default severity, so it alone is enough
    // for status 3.
    findings.insert(findings.begin(), {"unsafe_file_system", ".", "changes refused here: " + file_system.remedy});
  }
  // Counts notes as well as problems. With one leftover removed, one file held and one pair of
  // case twins, remaining is 2, problems 1 and notes 1.
  const auto remaining = std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return !f.fixed; });
  const auto problems = std::count_if(findings.begin(), findings.end(), IsProblem);
  const auto notes = std::count_if(findings.begin(), findings.end(),
                                   [](const Finding& f) { return f.severity == Severity::kNote; });
  const int status = problems > 0 ? game::kExitFound : game::kExitSuccess;
  // Notes alone do not break the silence, so a quiet run prints exactly when its status is 3.
  if (quiet_ && problems == 0) return status;
  if (json_) {
    // The ordered kind of JSON keeps the keys as they are inserted, which gives the output a
    // steady layout.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Finding& f : findings) {
      nlohmann::ordered_json finding = {{"kind", f.kind},
                                        {"file", f.file},
                                        {"text", f.text},
                                        {"severity", f.severity == Severity::kProblem ? "problem" : "note"},
                                        {"fixed", f.fixed}};
      // JSON shows bytes that are no UTF-8 as U+FFFD: the escaped bytes find the file.
      if (!IsUtf8(f.file)) finding["file_bytes"] = EscapedBytes(f.file);
      list.push_back(std::move(finding));
    }
    context.out.Write(JsonText({{"game_directory", platform::host::ShownHostPath(context.files.CurrentDirectory())},
                                {"file_system", {{"described", file_system.described},
                                                 {"meaning", file_system.meaning},
                                                 {"unsafe", file_system.unsafe}}},
                                {"findings", list},
                                {"remaining", remaining},
                                {"problems", problems}}) +
                      "\n");
    return status;
  }
  std::string text = "Game directory " + ShownFileName(platform::host::ShownHostPath(context.files.CurrentDirectory())) + "\n";
  text += "File system: " + ShownFileName(file_system.described) + ": " + file_system.meaning + "\n";
  // Problems first, then notes under a heading of their own.
  for (const Severity severity : {Severity::kProblem, Severity::kNote}) {
    bool first = true;
    for (const Finding& f : findings) {
      if (f.severity != severity) continue;
      // The exchange returns true once, so the heading appears before the first note and not at
      // all when there are none.
      if (severity == Severity::kNote && std::exchange(first, false)) text += "Notes (the game as it is meant to be):\n";
      text += ShownFileName(f.file) + ": " + ShownFileName(f.text) + "\n";
    }
  }
  // Tests the findings and not the problems: after --fix has removed the last leftover the lines
  // are still listed, and the end reads "No problems, 0 notes."
  if (findings.empty()) text += "No findings.\n";
  else text += (problems == 0 ? std::string("No problems") : Counted(problems, "problem") + " left") + ", " +
               Counted(notes, "note") + ".\n";
  context.out.Write(text);
  return status;
}

// The true announces --json, which AddOptions has to declare to match.
extern const CommandEntry kCheckCommand{
    "check", "check", "a health report of the game directory",
    "A health report of the game directory: problems (exit status 3) and notes on the game as it is meant to be "
    "(exit status 0).",
    true, MakeCommand<Check>};

}  // namespace app::cli
