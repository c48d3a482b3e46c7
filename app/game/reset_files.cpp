#include "app/game/reset_files.h"

#include <string>
#include <vector>

#include "app/game/game_directory_check.h"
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

// The file held exclusively from here to its delete where it is there (0
// where it is not); read-only or held by a game node is refused.
int HoldForDelete(FileServices& files, const char* name) {
  if (!files.CheckDeletable(name)) return 0;
  const int number = files.FreeFile();
  try {
    files.Open(name, number, FileMode::kInput, Sharing::kExclusive);
  } catch (const FatalError& error) {
    // Deleted since the test (by a maintenance pass that ended meanwhile).
    if (error.DosError() == platform::dos_error::kFileNotFound) return 0;
    throw;
  }
  return number;
}

// The game's own reset made MAIL\temp.dat so that its pattern delete would
// match something; this one deletes name by name and never creates it, but
// a temp.dat that a delete cannot take (a link, FIFO or directory) is
// refused before anything changes rather than passed over.
void RefuseOddTempDat(FileServices& files) {
  if (files.IsDirectory("temp.dat")) platform::FailWithDosError(platform::dos_error::kAccessDenied);
  files.CheckDeletable("temp.dat");
}

// What the reset holds between its checks and its changes.
struct Prepared {
  int player = 0;  // player.dat held, or 0
  int umn = 0;     // the new DATA\umn.dat, written beside its name
  int dh = 0;      // DATA\dh.dat held, or 0
  std::vector<std::string> mail;  // MAIL's files, as listed
};

Prepared Prepare(FileServices& files) {
  RequireDirectory(files, "DATA");
  RequireDirectory(files, "MAIL");
  Prepared prepared;
  prepared.player = HoldForDelete(files, "player.dat");
  files.ChangeDirectory("DATA");
  // The output open locks the old umn.dat (a node's hold, a read-only file,
  // a link or a directory under the name refuse it); the flush makes a full
  // disk fail here rather than after the deletes.
  prepared.umn = files.FreeFile();
  files.Open("umn.dat", prepared.umn, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(prepared.umn, 1);
  files.Sync(prepared.umn);
  prepared.dh = HoldForDelete(files, "dh.dat");
  files.ChangeDirectory("..");
  files.ChangeDirectory("MAIL");
  RefuseOddTempDat(files);
  for (const std::string& name : files.MatchingNames("*.*")) {
    if (files.CheckDeletable(name, platform::Spelling::kListed)) prepared.mail.push_back(name);
  }
  files.ChangeDirectory("..");
  return prepared;
}

// What a reset stopped after its first change leaves for the sysop: done
// and not done, the first few mail files by name.
class ResetProgress {
 public:
  explicit ResetProgress(std::size_t mail_files) : mail_left_(mail_files) {}
  void PlayerDeleted() { player_deleted_ = true; }
  void MailDeleted(std::size_t left) { mail_left_ = left; }
  void DhDeleted() { dh_deleted_ = true; }
  void UmnWritten() { umn_written_ = true; }
  bool AnythingDone(std::size_t mail_files) const {
    return player_deleted_ || mail_left_ < mail_files || dh_deleted_ || umn_written_;
  }

  // "The reset stopped halfway, DATA\umn.dat not written; deleted:
  // player.dat, 2 mail files; not deleted: MAIL\m3.dat, DATA\dh.dat".
  std::string Text(const std::vector<std::string>& mail) const {
    std::vector<std::string> done;
    std::vector<std::string> not_done;
    (player_deleted_ ? done : not_done).push_back("player.dat");
    const std::size_t mail_done = mail.size() - mail_left_;
    if (mail_done > 0) done.push_back(std::to_string(mail_done) + (mail_done == 1 ? " mail file" : " mail files"));
    constexpr std::size_t kNamesShown = 5;
    for (std::size_t i = 0; i < mail_left_ && i < kNamesShown; ++i) not_done.push_back("MAIL\\" + mail[mail_done + i]);
    if (mail_left_ > kNamesShown) not_done.push_back(std::to_string(mail_left_ - kNamesShown) + " more mail files");
    (dh_deleted_ ? done : not_done).push_back("DATA\\dh.dat");
    std::string text = umn_written_ ? "The reset stopped halfway, DATA\\umn.dat written"
                                    : "The reset stopped halfway, DATA\\umn.dat not written";
    if (!done.empty()) text += "; deleted: " + Joined(done);
    if (!not_done.empty()) text += "; not deleted: " + Joined(not_done);
    return text;
  }

 private:
  static std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
  }

  std::size_t mail_left_;
  bool player_deleted_ = false;
  bool dh_deleted_ = false;
  bool umn_written_ = false;
};

}  // namespace

void ResetGameFiles(FileServices& files) {
  platform::RefuseUnsafeFileSystem(files);
  const Prepared prepared = Prepare(files);  // a failure here changed nothing; CloseAll drops the rest

  ResetProgress progress(prepared.mail.size());
  // From the first delete on, an operator's signal waits for the last step
  // and the caller's report.
  platform::HoldEndingSignals();
  try {
    if (prepared.player != 0) {
      files.DeleteOpenFile(prepared.player);
      progress.PlayerDeleted();
      files.FlushDirectory(".");
    }
    files.ChangeDirectory("MAIL");
    std::size_t left = prepared.mail.size();
    for (const std::string& name : prepared.mail) {
      files.DeleteIfPresent(name, platform::Spelling::kListed);
      progress.MailDeleted(--left);
    }
    files.FlushDirectory(".");
    files.ChangeDirectory("..");
    files.ChangeDirectory("DATA");
    if (prepared.dh != 0) {
      files.DeleteOpenFile(prepared.dh);
      progress.DhDeleted();
    }
    // The rename's own directory flush carries dh.dat's delete too.
    files.Close(prepared.umn);
    progress.UmnWritten();
    files.ChangeDirectory("..");
  } catch (FatalError& failure) {
    if (!files.IsOpen(prepared.umn)) progress.UmnWritten();  // only the flush after its rename failed
    // A node that took a file before the first delete: nothing changed, try again.
    if (progress.AnythingDone(prepared.mail.size())) failure.SetAlreadyDone(progress.Text(prepared.mail));
    throw;
  }
}

}  // namespace app::game
