#include "app/game/maintenance_pass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game/game_directory_check.h"
#include "app/game/player_file_reader.h"
#include "app/game/player_record.h"
#include "app/game/removed_mail.h"
#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/game_file_system.h"
#include "platform/host/ending_signals.h"

namespace app::game {

namespace {

using platform::FatalError;
using platform::FileMode;
using platform::FileServices;
using platform::Sharing;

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

}  // namespace

PassTotals RunMaintenancePass(FileServices& files, const MaintenancePass& pass, PassObserver* observer) {
  platform::RefuseUnsafeFileSystem(files);
  if (pass.deletes_mail) RequireDirectory(files, "DATA");  // for dh.dat, before anything changes

  PassTotals totals;
  const int player = files.FreeFile();
  files.Open("player.dat", player, FileMode::kRecord, Sharing::kExclusive, kPlayerRecordLength);
  // A player.dat that could only be opened for reading would be replaced
  // regardless by the rename at the end: refuse it before anything changes.
  if (!files.Writable(player)) platform::FailWithDosError(platform::dos_error::kAccessDenied);
  PlayerFileReader reader(files, player);
  // The count is not limited to 16 bits: files of 32767 records and more keep every record.
  const std::int64_t count = reader.Records();
  totals.records_before = count;
  totals.dropped_bytes = reader.TrailingBytes();

  // One record in the pass's hands at a time. An observer is told of every
  // removed player as "blanked" or "removed" from the first, so for it the
  // scan for a record that keeps slots reads the file first; otherwise the
  // scan rides along with the copy (see below).
  PlayerRecordBytes buffer{};
  const bool scanned_first = observer != nullptr;
  totals.keep_slots = scanned_first && reader.AnyRecordKeepsSlots();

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
    // was dropped, the copy stops and starts again from the first record,
    // keeping every slot.
    std::int64_t output = 1;
    const auto copy = [&](std::int64_t number, PlayerFileReader::Record record) {
      std::copy(record.begin(), record.end(), buffer.begin());
      if (!scanned_first && !totals.keep_slots && StoredPlayerRecord(buffer).KeepsSlots()) {
        totals.keep_slots = true;
        step.KeepSlots();
        if (totals.removed > 0) return false;
      }
      if (step.Take(number, buffer)) files.PutRecord(temp, output++, buffer);
      return true;
    };
    if (!reader.ForEach(copy)) {
      files.Truncate(temp);
      totals = PassTotals{.records_before = totals.records_before, .dropped_bytes = totals.dropped_bytes, .keep_slots = true};
      output = 1;
      reader.ForEach(copy);  // with every slot kept, nothing stops it again
    }
    files.Sync(temp);
    // Every step after the new player.dat takes its place is tried first.
    if (pass.deletes_mail) {
      mail.Check(files);
      dh_left = CheckDh(files);
    }
    // From the rename on, an operator's signal waits for the deletes and the
    // caller's report.
    platform::HoldEndingSignals();
    // The new player.dat stays held until the last delete, so that a reset
    // comes wholly after the pass, never between its rename and its deletes.
    files.ReplaceFile(temp, player, /*keep_new_held=*/pass.deletes_mail);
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
    files.Close(player);
  } catch (FatalError& failure) {
    // A node that took a file in the instant since the tests, or a disk failing now.
    files.Discard(player);  // only closed: it is the new player.dat
    failure.SetAlreadyDone(MaintainedButNotDeleted(mail, dh_left));
    throw;
  }
  return totals;
}

PassTotals ForeseeMaintenancePass(FileServices& files, const MaintenancePass& pass, PassObserver* observer) {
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

}  // namespace app::game
