#include "app/game/restore_files.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/game/check_sums.h"
#include "app/game/game_directory_check.h"
#include "app/game/whole_file.h"
#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/dos_names.h"
#include "platform/files/game_file_system.h"
#include "platform/host/ending_signals.h"
#include "platform/host/path_syntax.h"

namespace app::game {

namespace {

using platform::FatalError;
using platform::FileMode;
using platform::FileServices;
using platform::Sharing;

constexpr std::string_view kTempEnd = ".restore";
constexpr const char* kPlayerFile = "player.dat";

// "MAIL/m3.dat" gives "MAIL/.m3.dat.restore".
std::string TempPathOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return RestoreTempName(path);
  return path.substr(0, slash + 1) + RestoreTempName(path.substr(slash + 1));
}

[[noreturn]] void RefuseNotRegular(const std::string& path) {
  platform::FailWithMessage("Not a regular file: " + path, platform::dos_error::kAccessDenied);
}

struct Planned {
  const BackupFile* file = nullptr;  // nothing for a file removed
  RestoreStep step;
};

// What a restore stopped after its first rename leaves for the sysop.
class RestoreProgress {
 public:
  RestoreProgress(const std::vector<Planned>& plan, std::string folder) : plan_(plan), folder_(std::move(folder)) {}
  void Done() { ++done_; }
  bool NothingDone() const { return done_ == 0; }
  void Finished() { finished_ = true; }

  // "The restore stopped halfway; restored: player.dat, node1.cfg; not
  // restored: MAIL/m3.dat, 2 more files; run restore <folder> again to complete it".
  std::string Text() const {
    constexpr std::size_t kNamesShown = 5;
    if (finished_) return "The restore is done: every file is the backup's";
    std::string text = done_ < plan_.size() ? "The restore stopped halfway" : "The restore stopped before its end";
    if (done_ > 0) text += "; restored: " + Names(0, done_, kNamesShown);
    if (done_ < plan_.size()) text += "; not restored: " + Names(done_, plan_.size(), kNamesShown);
    return text + "; run configtool restore " + platform::host::ShownHostPath(folder_) + " again to complete it";
  }

 private:
  std::string Names(std::size_t from, std::size_t to, std::size_t shown) const {
    std::string text;
    for (std::size_t i = from; i < to && i < from + shown; ++i) text += (text.empty() ? "" : ", ") + plan_[i].step.path;
    if (to - from > shown) text += ", " + std::to_string(to - from - shown) + " more files";
    return text;
  }

  const std::vector<Planned>& plan_;
  std::string folder_;
  std::size_t done_ = 0;
  bool finished_ = false;  // the marker removed: only the last flush is left
};

class Restore {
 public:
  Restore(FileServices& files, const std::vector<BackupFile>& backup) : files_(files), backup_(backup) {}

  // The tests, changing nothing; `hold`: player.dat stays held exclusively.
  void Prepare(bool hold) {
    RequireDirectory(files_, "DATA");
    RequireDirectory(files_, "MAIL");
    ListDirectory(".", "");
    ListDirectory("DATA", "DATA/");
    ListDirectory("MAIL", "MAIL/");
    if (hold) HoldPlayerFile();
    std::set<std::string> restored;
    for (const BackupFile& file : backup_) {
      plan_.push_back({&file, {file.path, Classify(file, hold)}});
      restored.insert(FoldedPath(file.path));
    }
    if (!restored.contains(kPlayerFile) && listed_.contains(kPlayerFile)) {
      if (!hold) TestDeletable(kPlayerFile);
      plan_.push_back({nullptr, {kPlayerFile, RestoreChange::kRemoved}});
    }
    // The mail files are what the reset deletes: the ordinary files whose
    // names DOS can see, tested as it tests them.
    files_.ChangeDirectory("MAIL");
    for (const std::string& name : files_.MatchingNames("*.*")) {
      const std::string path = "MAIL/" + name;
      if (restored.contains(FoldedPath(path))) continue;
      if (files_.CheckDeletable(name, platform::Spelling::kListed)) plan_.push_back({nullptr, {path, RestoreChange::kRemoved}});
    }
    files_.ChangeDirectory("..");
  }

  std::vector<RestoreStep> Steps() const {
    std::vector<RestoreStep> steps;
    for (const Planned& planned : plan_) steps.push_back(planned.step);
    return steps;
  }

  void Commit(const std::string& folder) {
    std::vector<Planned> changes;
    for (const Planned& planned : plan_) {
      if (planned.step.change != RestoreChange::kUnchanged) changes.push_back(planned);
    }
    const std::vector<std::string> written = WriteBesideTargets(changes, folder);
    RestoreProgress progress(changes, folder);
    try {
      for (const Planned& planned : changes) {
        PutInPlace(planned);
        progress.Done();
      }
      for (const char* directory : {".", "DATA", "MAIL"}) files_.FlushDirectory(directory);
      if (player_ != 0) files_.Close(player_);  // unchanged: held to the end all the same
      // Also the marker of an earlier restore that had done everything else.
      files_.DeleteIfPresent(kRestoreMarker);
      progress.Finished();
      files_.FlushDirectory(".");
    } catch (FatalError& failure) {
      if (changes.empty()) throw;
      // A node that took the first file before its rename: nothing changed, try again.
      if (progress.NothingDone() && !StepTaken(changes.front())) {
        Undo(written);
        throw;
      }
      failure.SetAlreadyDone(progress.Text());
      throw;
    }
  }

 private:
  // The directory's entries by their names in any case; a temporary file
  // of an earlier restore is removed before this one writes, and anything
  // else under such a name is in its way.
  void ListDirectory(const char* directory, const std::string& where) {
    for (const platform::DirectoryEntry& entry : files_.List(directory)) {
      listed_[FoldedPath(where + entry.name)] = entry.kind;
      if (!IsRestoreTempName(entry.name)) continue;
      if (entry.kind != platform::host::EntryKind::kFile) RefuseNotRegular(where + entry.name);
      leftovers_.push_back(where + entry.name);
    }
  }

  // What is under a game file's name: nothing, or an ordinary file; a link,
  // FIFO or directory there is refused.
  bool IsThere(const std::string& path) {
    const auto found = listed_.find(FoldedPath(path));
    if (found == listed_.end()) return false;
    if (found->second == platform::host::EntryKind::kLink) {
      platform::FailWithMessage("File is a link: " + path, platform::dos_error::kAccessDenied);
    }
    if (found->second != platform::host::EntryKind::kFile) RefuseNotRegular(path);
    return true;
  }

  // The tests a delete makes: besides IsThere's, a read-only file or one a
  // game node holds is refused.
  void TestDeletable(const std::string& path) {
    if (IsThere(path)) files_.CheckDeletable(path);
  }

  void HoldPlayerFile() {
    if (!IsThere(kPlayerFile)) return;
    files_.CheckDeletable(kPlayerFile);
    player_ = files_.FreeFile();
    files_.Open(kPlayerFile, player_, FileMode::kRecord, Sharing::kExclusive);
  }

  RestoreChange Classify(const BackupFile& file, bool hold) {
    if (!IsThere(file.path)) return RestoreChange::kNew;
    const bool held_player = file.path == kPlayerFile && player_ != 0;
    // A record open refuses a file known under other names too, which a
    // replace could not keep; the dry run only reads.
    const std::vector<std::uint8_t> bytes =
        held_player ? ReadWholeFile(files_, player_) : ReadWholeFile(files_, file.path, hold ? FileMode::kRecord : FileMode::kInput);
    if (bytes == file.bytes) return RestoreChange::kUnchanged;
    if (!held_player) files_.CheckDeletable(file.path);
    return RestoreChange::kReplaced;
  }

  // Every changed file written and flushed under its temporary name, then
  // the marker; the game's own files are not changed yet, so a failure
  // removes them again. Returns the temporary files' paths.
  std::vector<std::string> WriteBesideTargets(const std::vector<Planned>& changes, const std::string& folder) {
    std::vector<std::string> written;
    try {
      for (const std::string& leftover : leftovers_) files_.RemoveFile(leftover);
      if (changes.empty()) return written;
      std::int64_t room = 0;
      for (const Planned& planned : changes) {
        if (planned.file != nullptr) room += static_cast<std::int64_t>(planned.file->bytes.size());
      }
      for (const Planned& planned : changes) {
        if (planned.file == nullptr) continue;
        WriteBeside(*planned.file, written.empty() ? room : 0);
        written.push_back(TempPathOf(planned.file->path));
      }
      // From the marker on, an operator's signal waits for the renames, the
      // deletes and the caller's report.
      platform::HoldEndingSignals();
      const int marker = files_.FreeFile();
      files_.Open(kRestoreMarker, marker, FileMode::kOutput, Sharing::kOrdinary);
      files_.WriteLine(marker, folder);
      marker_written_ = true;
      files_.Close(marker);
    } catch (const FatalError&) {
      Undo(written);
      throw;
    }
    return written;
  }

  // Whether a step was taken before its failure: the file written for it
  // has left its temporary name, or the file removed has gone.
  bool StepTaken(const Planned& planned) {
    try {
      if (planned.step.change == RestoreChange::kRemoved) return !files_.Exists(planned.step.path);
      return !files_.Exists(TempPathOf(planned.step.path));
    } catch (const FatalError&) {
      return true;  // unknown: said as done rather than as nothing changed
    }
  }

  // Back to the game as it was: the temporary files and the marker removed.
  void Undo(const std::vector<std::string>& written) noexcept {
    files_.CloseAll();
    player_ = 0;
    for (const std::string& temp : written) {
      try {
        files_.RemoveFile(temp);
      } catch (const FatalError&) {
        // check names what is left.
      }
    }
    // An earlier restore's marker stays: the game is still as that one left it.
    if (!marker_written_ || listed_.contains(kRestoreMarker)) return;
    try {
      files_.DeleteIfPresent(kRestoreMarker);
    } catch (const FatalError&) {
    }
  }

  void WriteBeside(const BackupFile& file, std::int64_t room) {
    const std::string temp = TempPathOf(file.path);
    const int number = files_.FreeFile();
    const int length = std::max(1, static_cast<int>(file.bytes.size()));
    files_.OpenNewRecordFile(temp, number, Sharing::kExclusive, length);
    try {
      if (room > 0) files_.CheckRoom(number, room);
      if (!file.bytes.empty()) files_.PutRecord(number, 1, file.bytes);
      files_.Sync(number);
      files_.Close(number);
    } catch (...) {
      files_.Discard(number);
      throw;
    }
  }

  // The file written beside its target takes the target's name: over the
  // old file (held until then) in one step, or where the name is free.
  void PutInPlace(const Planned& planned) {
    const std::string& path = planned.step.path;
    if (planned.step.change == RestoreChange::kRemoved) {
      if (path == kPlayerFile && player_ != 0) {
        files_.DeleteOpenFile(player_);
        player_ = 0;
      } else {
        files_.DeleteIfPresent(path);
      }
      return;
    }
    const std::string temp = TempPathOf(path);
    if (planned.step.change == RestoreChange::kNew) {
      files_.Rename(temp, path);
      return;
    }
    int target = player_;
    if (path != kPlayerFile || target == 0) {
      target = files_.FreeFile();
      files_.Open(path, target, FileMode::kRecord, Sharing::kExclusive);
    }
    const int source = files_.FreeFile();
    files_.Open(temp, source, FileMode::kRecord, Sharing::kExclusive);
    // What takes the name is what was written, not a file put there since.
    if (ReadWholeFile(files_, source) != planned.file->bytes) {
      platform::FailWithMessage("Changed since it was written: " + temp, platform::dos_error::kAccessDenied);
    }
    files_.ReplaceFile(source, target);
    if (target == player_) player_ = 0;
  }

  FileServices& files_;
  const std::vector<BackupFile>& backup_;
  std::vector<Planned> plan_;
  std::map<std::string, platform::host::EntryKind> listed_;  // by the path folded to lower case
  std::vector<std::string> leftovers_;
  int player_ = 0;  // player.dat held, or 0
  bool marker_written_ = false;
};

}  // namespace

std::string RestoreTempName(std::string_view leaf) { return "." + std::string(leaf) + std::string(kTempEnd); }

bool IsRestoreTempName(std::string_view name) {
  return name.size() > kTempEnd.size() + 1 && name.front() == '.' && name.ends_with(kTempEnd);
}

const char* RestoreChangeName(RestoreChange change) {
  switch (change) {
    case RestoreChange::kReplaced: return "replaced";
    case RestoreChange::kNew: return "new";
    case RestoreChange::kRemoved: return "removed";
    case RestoreChange::kUnchanged: return "unchanged";
  }
  return "unchanged";
}

std::vector<RestoreStep> ForeseeRestore(FileServices& files, const std::vector<BackupFile>& backup) {
  Restore restore(files, backup);
  restore.Prepare(/*hold=*/false);
  return restore.Steps();
}

std::vector<RestoreStep> RestoreGameFiles(FileServices& files, const std::vector<BackupFile>& backup,
                                          const std::string& folder) {
  platform::RefuseUnsafeFileSystem(files);
  Restore restore(files, backup);
  restore.Prepare(/*hold=*/true);  // a failure here changed nothing; CloseAll lets go of player.dat
  restore.Commit(folder);
  return restore.Steps();
}

std::optional<std::string> UnfinishedRestore(FileServices& files) {
  if (!files.Exists(kRestoreMarker)) return std::nullopt;
  const int number = files.FreeFile();
  files.Open(kRestoreMarker, number, FileMode::kInput, Sharing::kOrdinary);
  std::string folder = files.AtEnd(number) ? std::string() : files.ReadLine(number);
  files.Close(number);
  return folder;
}

}  // namespace app::game
