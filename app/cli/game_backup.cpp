#include "app/cli/game_backup.h"

#include <optional>

#include "app/cli/backup_names.h"
#include "app/cli/command_failure.h"
#include "app/cli/old_backups.h"
#include "app/game/node_config.h"
#include "platform/core/sha256.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_path.h"
#include "platform/files/new_folder.h"

namespace app::cli {
namespace {

using platform::FileMode;
using platform::FileServices;
using platform::NewFile;
using platform::NewFolder;
using platform::Sharing;

constexpr unsigned kPrivateFolder = 0700;  // mail is private; the files keep no other reader
constexpr const char* kCheckSums = "SHA256SUMS";
constexpr int kMostAttempts = 100;

// A name sha256sum reads only in its escaped form ('\', a line end or any
// other control character); none of the game's files has one.
bool NeedsEscaping(const std::string& name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

class Backup {
 public:
  Backup(CommandContext& context, BackupResult& result) : files_(context.files), result_(result) {}

  // The hidden folder in `directory`, under the first attempt whose final
  // name is free too.
  NewFolder MakeFolder(const platform::HeldDirectory& directory, const std::string& directory_path,
                       const std::string& prefix, const platform::LocalDateTime& now) {
    for (attempt_ = 1;; ++attempt_) {
      const std::string final_name = BackupFolderName(prefix, now, attempt_);
      if (files_.Exists(platform::JoinHostPath(directory_path, final_name))) continue;
      const std::string name = IncompleteBackupName(final_name);
      const std::string shown = platform::JoinHostPath(directory_path, name);
      try {
        return NewFolder(files_.Host(), directory.Handle(), name, kPrivateFolder);
      } catch (const platform::FatalError& error) {
        if (error.DosError() != platform::dos_error::kFileExists || attempt_ >= kMostAttempts)
          throw FailureConcerning(shown, error);
      }
    }
  }

  // The folder, complete, under its final name (the next free attempt where
  // another backup took it meanwhile).
  void GiveFinalName(NewFolder& folder, const std::string& directory_path, const std::string& prefix,
                     const platform::LocalDateTime& now) {
    for (;; ++attempt_) {
      const std::string final_name = BackupFolderName(prefix, now, attempt_);
      try {
        folder.Rename(final_name);
        result_.folder = platform::JoinHostPath(directory_path, final_name);
        return;
      } catch (const platform::FatalError& error) {
        if (error.DosError() != platform::dos_error::kFileExists || attempt_ >= kMostAttempts)
          throw FailureConcerning(platform::JoinHostPath(directory_path, folder.Name()), error);
      }
    }
  }

  // A file of the game directory (`from`, found as `spelling` says) into
  // `into` as `to`, its digest taken from the bytes as they are read, and
  // its line for SHA256SUMS noted. `shown` names the source in a failure,
  // `shown_to` the copy.
  void Copy(const std::string& from, platform::Spelling spelling, const std::string& shown, NewFolder& into,
            const std::string& to, const std::string& shown_to) {
    Concerning(shown, [&] {
      const int source = files_.FreeFile();
      files_.Open(from, source, FileMode::kInput, Sharing::kOrdinary, spelling);
      std::optional<NewFile> target;
      Concerning(shown_to, [&] { target.emplace(files_.Host(), into.Handle(), to); });
      platform::Sha256 digest;
      std::vector<std::uint8_t> buffer(64 * 1024);
      for (std::int64_t offset = 0;;) {
        const std::size_t got = files_.ReadBytes(source, offset, buffer);
        if (got == 0) break;
        const auto bytes = std::span(buffer).first(got);
        digest.Update(bytes);
        Concerning(shown_to, [&] { target->Write(bytes); });
        offset += static_cast<std::int64_t>(got);
      }
      Concerning(shown_to, [&] { target->Finish(); });
      files_.Close(source);
      sums_ += digest.FinishHex() + "  " + shown + "\n";
    });
    ++result_.files;
  }

  // A file of the game directory's top, into the folder under the same name.
  void CopyTopFile(const std::string& name, NewFolder& folder, const std::string& folder_path) {
    Copy(name, platform::Spelling::kAnyCase, name, folder, name, platform::JoinHostPath(folder_path, name));
  }

  // A node file, or a line in the report where a link, FIFO or folder
  // has the name: it is no node's file, and must not stop the backup.
  void CopyNodeFile(const std::string& name, const std::vector<platform::DirectoryEntry>& listed, NewFolder& folder,
                    const std::string& folder_path) {
    for (const platform::DirectoryEntry& entry : listed) {
      if (entry.name != name) continue;
      if (entry.kind != platform::host::EntryKind::kFile) {
        result_.passed_over.push_back({name, "no ordinary file"});
        return;
      }
    }
    CopyTopFile(name, folder, folder_path);
  }

  // The ordinary files of DATA or MAIL, each name as the one listing gave it.
  void CopyDirectory(const std::string& directory, NewFolder& folder, const std::string& folder_path) {
    const std::vector<platform::DirectoryEntry> entries = Concerning(directory, [&] { return files_.List(directory); });
    const std::string copy_path = platform::JoinHostPath(folder_path, directory);
    NewFolder copy = Concerning(copy_path, [&] { return folder.MakeFolder(directory, kPrivateFolder); });
    Concerning(directory, [&] { files_.ChangeDirectory(directory); });
    for (const platform::DirectoryEntry& entry : entries) {
      const std::string name = directory + "/" + entry.name;
      if (platform::IsHiddenName(entry.name) || entry.kind != platform::host::EntryKind::kFile) {
        result_.passed_over.push_back({name, "no ordinary file"});
      } else if (NeedsEscaping(entry.name)) {
        result_.passed_over.push_back({name, "a name SHA256SUMS cannot hold"});
      } else {
        Copy(entry.name, platform::Spelling::kExact, name, copy, entry.name,
             platform::JoinHostPath(copy_path, entry.name));
      }
    }
    Concerning(directory, [&] { files_.ChangeDirectory(".."); });
    Concerning(copy_path, [&] { copy.Finish(); });
  }

  // The check sums of every file copied, in the order copied: the last file.
  void WriteCheckSums(NewFolder& folder, const std::string& folder_path) {
    Concerning(platform::JoinHostPath(folder_path, kCheckSums), [&] {
      NewFile sums(files_.Host(), folder.Handle(), kCheckSums);
      sums.Write(std::span(reinterpret_cast<const std::uint8_t*>(sums_.data()), sums_.size()));
      sums.Finish();
    });
  }

 private:
  FileServices& files_;
  BackupResult& result_;
  int attempt_ = 1;
  std::string sums_;
};

}  // namespace

BackupResult BackUpGame(CommandContext& context, const std::string& directory, std::optional<int> keep) {
  FileServices& files = context.files;
  BackupResult result;
  Backup backup(context, result);
  // Held before anything is copied, and until everything is.
  int player = 0;
  if (files.Exists("player.dat")) {
    player = files.FreeFile();
    Concerning("player.dat", [&] { files.Open("player.dat", player, FileMode::kInput, Sharing::kOrdinary); });
  }
  const platform::HeldDirectory held = Concerning(directory, [&] { return files.HoldNamedDirectory(directory); });
  const std::string prefix = BackupNamePrefix(files.CurrentDirectory());
  const platform::LocalDateTime now = context.clock.Now();
  NewFolder folder = backup.MakeFolder(held, directory, prefix, now);
  try {
    const std::string folder_path = platform::JoinHostPath(directory, folder.Name());
    if (player != 0) backup.CopyTopFile("player.dat", folder, folder_path);
    const std::vector<platform::DirectoryEntry> listed = Concerning(".", [&] { return files.List("."); });
    for (const game::NodeFileName& node : Concerning(".", [&] { return game::FindNodeFiles(files); })) {
      backup.CopyNodeFile(node.name, listed, folder, folder_path);
    }
    backup.CopyDirectory("DATA", folder, folder_path);
    backup.CopyDirectory("MAIL", folder, folder_path);
    backup.WriteCheckSums(folder, folder_path);
    backup.GiveFinalName(folder, directory, prefix, now);
  } catch (...) {
    folder.Remove();
    throw;
  }
  if (player != 0) files.Close(player);
  if (keep) {
    const std::string made = folder.Name();
    const std::vector<std::string> removed = Concerning(directory, [&] {
      try {
        return RemoveOldBackups(files.Host(), held.Handle(), prefix, *keep, made);
      } catch (platform::FatalError& error) {
        error.SetAlreadyDone("Backup complete in " + result.folder);
        throw;
      }
    });
    for (const std::string& name : removed) result.removed.push_back(platform::JoinHostPath(directory, name));
  }
  return result;
}

}  // namespace app::cli
