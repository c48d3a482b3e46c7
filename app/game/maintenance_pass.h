#pragma once
// The daily maintenance pass over player.dat: every player one day older,
// players idle for too long removed (their slot dropped, or blanked to
// "DELETED" while some record keeps slots). DailyMaintenance itself, with its
// two screens, is declared in app/actions.h.
#include <cstdint>
#include <span>

#include "app/game/pass_outcome.h"
#include "app/game/player_record.h"
#include "platform/files/file_services.h"

namespace app::game {

struct MaintenancePass {
  std::int16_t idle_limit;  // 7 from the menu, 14 unattended
  bool deletes_mail;        // the menu's pass deletes the removed players' mail and DATA\dh.dat
};

inline constexpr MaintenancePass kInteractivePass{7, true};
inline constexpr MaintenancePass kUnattendedPass{14, false};

// What a pass did, or foreseen, would do.
struct PassTotals {
  std::int64_t records_before = 0;
  std::int64_t records_after = 0;
  std::int64_t blanked = 0;        // removed players whose slot stays as "DELETED"
  std::int64_t removed = 0;        // removed players whose slot is dropped
  std::int64_t dropped_bytes = 0;  // of a trailing partial record
  std::int64_t mail_deleted = 0;   // mail files of removed players deleted
  bool dh_deleted = false;         // DATA\dh.dat was there and is deleted
  bool keep_slots = false;         // some record keeps slots
};

// Told of every player a pass removes, in the order of player.dat, with the
// record as the pass has aged it, before its slot is blanked or dropped.
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void Removed(std::int64_t record_number, std::span<const std::uint8_t, kPlayerRecordLength> record,
                       PassOutcome outcome) = 0;
};

// Rewrites player.dat in the current directory, a game directory (the caller
// has refused any other: RefuseUnlessGameDirectory). The new file is built
// whole in maint.tmp (always a new file) and takes player.dat's place in one
// atomic step, so a failure or a crash at any moment leaves the old
// player.dat or the new one. All or nothing: every later step that can fail
// (the room on the disk, DATA and MAIL there, each mail file and dh.dat free
// to delete) is tried first, and a failure before the new player.dat is in
// place changes nothing and removes maint.tmp again. Mail and dh.dat are
// deleted once it is in place; a failure after that says so in the report.
// From the rename on, the signals that end the run are held
// (platform/host/ending_signals.h), and they stay held when the pass returns
// or throws: the caller releases them once the pass is reported.
PassTotals RunMaintenancePass(platform::FileServices& files, const MaintenancePass& pass,
                              PassObserver* observer = nullptr);

// The same pass foreseen: the same refusals and the same tests of DATA, MAIL,
// the mail files and dh.dat, the same decisions for every record, and the
// same totals, with player.dat read under a read lock and nothing created,
// changed or deleted.
PassTotals ForeseeMaintenancePass(platform::FileServices& files, const MaintenancePass& pass,
                                  PassObserver* observer = nullptr);

}  // namespace app::game
