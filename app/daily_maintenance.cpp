#include "app/daily_maintenance.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/game_directory_check.h"
#include "app/player_file_reader.h"
#include "app/player_record.h"
#include "app/removed_mail.h"
#include "app/screen_drawing.h"
#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/game_file_system.h"

namespace app {

namespace {

using platform::FatalError;
using platform::FileMode;
using platform::FileServices;
using platform::Sharing;

// A record file of 123-byte records; the count is not limited to 16 bits, so
// files of 32767 records and more keep every record.
std::int64_t RecordCount(FileServices& files, int number) { return files.Length(number) / kPlayerRecordLength; }

bool AnyRecordKeepsSlots(FileServices& files, int player, std::int64_t count, PlayerRecordBytes& buffer) {
  for (std::int64_t i = 1; i <= count; ++i) {
    files.GetRecord(player, i, buffer);
    if (StoredPlayerRecord(buffer).KeepsSlots()) return true;
  }
  return false;
}

// The pass's step for one record, the same whether the pass runs or is
// foreseen: aged; a removed player told to the observer, the mail number
// remembered where mail goes, and the slot blanked where slots are kept.
class RecordStep {
 public:
  RecordStep(FileServices& files, const MaintenancePass& pass, bool keep_slots, PassObserver* observer,
             RemovedMail& mail, PassTotals& totals)
      : files_(files), pass_(pass), keep_slots_(keep_slots), observer_(observer), mail_(mail), totals_(totals) {}

  // From here on every removed player keeps his slot, blanked.
  void KeepSlots() { keep_slots_ = true; }

  // True where the record goes on into the new player.dat.
  bool Take(std::int64_t number, PlayerRecordBytes& buffer) {
    StoredPlayerRecord record(buffer);
    record.AgeOneDay();
    const PassOutcome outcome = OutcomeOf(record.IdleDays(), pass_.idle_limit, keep_slots_);
    if (outcome == PassOutcome::kStays) return Kept();
    if (pass_.deletes_mail) {
      // A missing MAIL stops the pass at its first removed player.
      if (!mail_found_) RequireDirectory(files_, "MAIL");
      mail_found_ = true;
      mail_.Remember(record.MailFileNo());
    }
    if (observer_ != nullptr) observer_->Removed(number, buffer, outcome);
    if (outcome == PassOutcome::kRemoved) {
      ++totals_.removed;
      return false;  // the slot disappears, later records move up
    }
    ++totals_.blanked;
    record.Blank();
    return Kept();
  }

 private:
  bool Kept() {
    ++totals_.records_after;
    return true;
  }

  FileServices& files_;
  const MaintenancePass& pass_;
  bool keep_slots_;
  PassObserver* observer_;
  RemovedMail& mail_;
  PassTotals& totals_;
  bool mail_found_ = false;
};

// How many mail files Check found to delete.
std::int64_t MailToDelete(const RemovedMail& mail) {
  std::vector<std::string> none;
  return static_cast<std::int64_t>(mail.NotDeleted(0, none));
}

// DATA\dh.dat tested as its delete will test it; true where it is there.
bool CheckDh(FileServices& files) {
  files.ChangeDirectory("DATA");
  const bool there = files.CheckDeletable("dh.dat");
  files.ChangeDirectory("..");
  return there;
}

// What a failure after the new player.dat took its place leaves for the
// sysop to finish by hand: the first few names, then how many more.
std::string MaintainedButNotDeleted(const RemovedMail& mail, bool dh_left) {
  constexpr std::size_t kNamesShown = 5;
  std::vector<std::string> names;
  const std::size_t mail_left = mail.NotDeleted(kNamesShown, names);
  std::string text = "player.dat was maintained";
  if (mail_left == 0 && !dh_left) return text;
  text += "; not deleted: ";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (mail_left > names.size()) text += " and " + std::to_string(mail_left - names.size()) + " more mail files";
  if (dh_left) text += std::string(mail_left > 0 ? ", " : "") + "DATA\\dh.dat";
  return text;
}

void ShowStart(platform::Console& c) {
  c.Write("Performing Daily Maintenance for ");
  c.SetColors(11, 0);
  c.WriteLine(c.TodayText());
  c.SetColors(15, 0);
}

void RunFromMenu(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(15, 0);
  c.Locate(18, 18);
  ShowStart(c);
  c.WaitSecondsOrKey(1);
  RunMaintenancePass(program.files, kInteractivePass);
  WriteLineAt(c, 19, 28, "Maintenance complete...");
  c.WaitSecondsOrKey(1);
  WriteLineAt(c, 18, 18, Repeat(' ', 47));
  WriteLineAt(c, 19, 28, Repeat(' ', 25));
}

[[noreturn]] void RunUnattended(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(7, 0);
  c.Clear();
  c.SetColors(14, 0);
  c.WriteLine("Brimox Maintenance...");
  c.SetColors(15, 0);
  c.WriteLine();
  ShowStart(c);
  c.WaitSecondsOrKey(1);
  RunMaintenancePass(program.files, kUnattendedPass);
  c.WriteLine();
  c.WriteLine("Maintenance complete...");
  c.WaitSecondsOrKey(1);
  c.SetColors(7, 0);
  c.WriteLine("   ");
  EndProgram(program);
}

}  // namespace

PassTotals RunMaintenancePass(FileServices& files, const MaintenancePass& pass, PassObserver* observer) {
  RefuseUnlessGameDirectory(files);
  platform::RefuseUnsafeFileSystem(files);
  if (pass.deletes_mail) RequireDirectory(files, "DATA");  // for dh.dat, before anything changes

  PassTotals totals;
  const int player = files.FreeFile();
  files.Open("player.dat", player, FileMode::kRecord, Sharing::kExclusive, kPlayerRecordLength);
  // A player.dat that could only be opened for reading would be replaced
  // regardless by the rename at the end: refuse it before anything changes.
  if (!files.Writable(player)) platform::FailWithDosError(platform::dos_error::kAccessDenied);
  const std::int64_t count = RecordCount(files, player);
  totals.records_before = count;
  totals.dropped_bytes = files.Length(player) % kPlayerRecordLength;

  // One buffer for the scan and the copy: one record in memory at a time. An
  // observer is told of every removed player as "blanked" or "removed" from
  // the first, so for it the scan for a record that keeps slots reads the
  // file first; otherwise the scan rides along with the copy (see below).
  PlayerRecordBytes buffer{};
  const bool scanned_first = observer != nullptr;
  totals.keep_slots = scanned_first && AnyRecordKeepsSlots(files, player, count, buffer);

  // A maint.tmp left by an interrupted pass goes by the normal delete (a node
  // that holds it refuses the pass); the new one is surely this pass's own.
  files.DeleteIfPresent("maint.tmp");
  const int temp = files.FreeFile();
  files.OpenNewRecordFile("maint.tmp", temp, Sharing::kExclusive, kPlayerRecordLength);

  RemovedMail mail;
  RecordStep step(files, pass, totals.keep_slots, observer, mail, totals);
  bool dh_left = false;
  try {
    files.CheckRoom(temp, count * kPlayerRecordLength);
    // Riding along, player.dat is read once: until a record that keeps slots
    // turns up, the copy goes as if none did. Should one turn up after a slot
    // was dropped, the copy starts again from the first record, keeping every
    // slot.
    std::int64_t output = 1;
    for (std::int64_t i = 1; i <= count; ++i) {
      files.GetRecord(player, i, buffer);
      if (!scanned_first && !totals.keep_slots && StoredPlayerRecord(buffer).KeepsSlots()) {
        const bool dropped_a_slot = totals.removed > 0;
        const PassTotals start{.records_before = totals.records_before, .dropped_bytes = totals.dropped_bytes};
        totals.keep_slots = true;
        step.KeepSlots();
        if (dropped_a_slot) {  // the copy starts again from the first record
          files.Truncate(temp);
          totals = start;
          totals.keep_slots = true;
          output = 1;
          i = 0;
          continue;
        }
      }
      if (step.Take(i, buffer)) files.PutRecord(temp, output++, buffer);
    }
    files.Sync(temp);
    // Every step after the new player.dat takes its place is tried first.
    if (pass.deletes_mail) {
      mail.Check(files);
      dh_left = CheckDh(files);
    }
    files.ReplaceFile(temp, player);
  } catch (FatalError& failure) {
    if (files.IsOpen(temp)) {
      files.Discard(temp);  // the old player.dat stands: nothing has changed
    } else {
      failure.SetAlreadyDone(MaintainedButNotDeleted(mail, dh_left));  // only the flush after the rename failed
    }
    throw;
  }

  if (!pass.deletes_mail) return totals;
  totals.mail_deleted = MailToDelete(mail);
  totals.dh_deleted = dh_left;
  try {
    mail.Delete(files);
    files.ChangeDirectory("DATA");
    files.DeleteIfPresent("dh.dat");
    dh_left = false;
    files.FlushDirectory(".");
    files.ChangeDirectory("..");
  } catch (FatalError& failure) {
    // A node that took a file in the instant since the tests, or a disk failing now.
    failure.SetAlreadyDone(MaintainedButNotDeleted(mail, dh_left));
    throw;
  }
  return totals;
}

PassTotals ForeseeMaintenancePass(FileServices& files, const MaintenancePass& pass, PassObserver* observer) {
  RefuseUnlessGameDirectory(files);
  if (pass.deletes_mail) RequireDirectory(files, "DATA");

  PassTotals totals;
  PlayerFileReader reader(files);
  totals.records_before = reader.Records();
  totals.dropped_bytes = reader.TrailingBytes();
  totals.keep_slots = reader.AnyRecordKeepsSlots();

  RemovedMail mail;
  RecordStep step(files, pass, totals.keep_slots, observer, mail, totals);
  PlayerRecordBytes buffer{};
  reader.ForEach([&](std::int64_t number, PlayerFileReader::Record record) {
    std::copy(record.begin(), record.end(), buffer.begin());
    step.Take(number, buffer);
    return true;
  });
  if (pass.deletes_mail) {
    mail.Check(files);
    totals.mail_deleted = MailToDelete(mail);
    totals.dh_deleted = CheckDh(files);
  }
  return totals;
}

void DailyMaintenance(Program& program) {
  if (program.mode == RunMode::kUnattended) RunUnattended(program);
  RunFromMenu(program);
}

}  // namespace app
