#include "app/daily_maintenance.h"

#include <bitset>
#include <limits>
#include <string>

#include "app/actions.h"
#include "app/delete_even_if_missing.h"
#include "app/player_record.h"
#include "app/screen_drawing.h"
#include "platform/dos_errors.h"

namespace app {

namespace {

using platform::FileMode;
using platform::FileServices;
using platform::Sharing;

// The mail numbers of the removed players, kept until the new player.dat is
// in place. One bit per possible number: flat in the size of the file.
class MailToDelete {
 public:
  void Remember(std::int16_t number) { numbers_.set(Index(number)); }
  bool Empty() const { return numbers_.none(); }
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (long n = std::numeric_limits<std::int16_t>::min(); n <= std::numeric_limits<std::int16_t>::max(); ++n)
      if (numbers_.test(Index(static_cast<std::int16_t>(n)))) visit(n);
  }

 private:
  static std::size_t Index(std::int16_t number) { return static_cast<std::uint16_t>(number); }
  std::bitset<65536> numbers_;
};

// A record file of 123-byte records; the count is not limited to 16 bits, so
// files of 32767 records and more keep every record.
std::int64_t RecordCount(FileServices& files, int number) { return files.Length(number) / kPlayerRecordLength; }

void DeleteMail(FileServices& files, const MailToDelete& mail) {
  if (mail.Empty()) return;
  files.ChangeDirectory("MAIL");
  mail.ForEach([&](long number) {
    DeleteEvenIfMissing(files, MailFileName(number), Sharing::kExclusive);
  });
  files.ChangeDirectory("..");
}

void DeleteDh(FileServices& files) {
  files.ChangeDirectory("DATA");
  DeleteEvenIfMissing(files, "dh.dat", Sharing::kOrdinary);
  files.ChangeDirectory("..");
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
  DeleteDh(program.files);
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

void RunMaintenancePass(FileServices& files, const MaintenancePass& pass) {
  const int player = files.FreeFile();
  files.Open("player.dat", player, FileMode::kRecord, Sharing::kExclusive, kPlayerRecordLength);
  // A player.dat that could only be opened for reading would be replaced
  // regardless by the rename at the end: refuse it before anything changes.
  if (!files.Writable(player)) platform::FailWithDosError(platform::dos_error::kAccessDenied);
  const std::int64_t count = RecordCount(files, player);

  const int temp = files.FreeFile();
  files.Open("maint.tmp", temp, FileMode::kRecord, Sharing::kExclusive, kPlayerRecordLength);
  files.Truncate(temp);  // a maint.tmp left by an interrupted pass adds nothing

  // The scan for a record that keeps slots rides along with the copy, so that
  // player.dat is read once: until such a record turns up, the copy goes as if
  // none did. Should one turn up after a slot was dropped, the copy starts
  // again from the first record, keeping every slot. One buffer for both: one
  // record in memory at a time.
  PlayerRecordBytes buffer{};
  bool keep_slots = false;
  bool dropped_a_slot = false;
  MailToDelete mail;
  std::int64_t output = 1;
  for (std::int64_t i = 1; i <= count; ++i) {
    files.GetRecord(player, i, buffer);
    StoredPlayerRecord record(buffer);
    if (!keep_slots && record.KeepsSlots()) {
      keep_slots = true;
      if (dropped_a_slot) {  // the copy starts again from the first record
        files.Truncate(temp);
        output = 1;
        i = 0;
        continue;
      }
    }
    record.AgeOneDay();
    if (record.IdleDays() >= pass.idle_limit) {
      if (pass.deletes_mail) {
        // A missing MAIL stops the pass here, as before, while player.dat is untouched.
        if (mail.Empty()) {
          files.ChangeDirectory("MAIL");
          files.ChangeDirectory("..");
        }
        mail.Remember(record.MailFileNo());
      }
      if (!keep_slots) {
        dropped_a_slot = true;
        continue;  // the slot disappears, later records move up
      }
      record.Blank();
    }
    files.PutRecord(temp, output++, buffer);
  }

  files.Sync(temp);
  files.ReplaceFile(temp, player);
  if (pass.deletes_mail) DeleteMail(files, mail);
}

void DailyMaintenance(Program& program) {
  if (program.mode == RunMode::kUnattended) RunUnattended(program);
  RunFromMenu(program);
}

}  // namespace app
