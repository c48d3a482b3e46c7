#include "app/cli/game_backup.h"

#include <cstdio>

#include "app/cli/command_failure.h"
#include "app/cli/node_fields.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_path.h"

namespace app::cli {
namespace {

using platform::FileMode;
using platform::FileServices;
using platform::Sharing;

constexpr unsigned kPrivateFolder = 0700;  // mail is private; the files keep no other reader

std::string FolderName(const platform::LocalDateTime& t, int attempt) {
  char name[64];
  std::snprintf(name, sizeof name, "brimox-%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return attempt == 1 ? name : std::string(name) + "-" + std::to_string(attempt);
}

// The whole file under its read lock, written beside its new name in
// `to_files`' current directory and put in place when complete. `shown`
// names the source in a failure.
void CopyFile(FileServices& files, const std::string& from, platform::Spelling spelling, const std::string& shown,
              FileServices& to_files, const std::string& to) {
  Concerning(shown, [&] {
    const int source = files.FreeFile();
    files.Open(from, source, FileMode::kInput, Sharing::kOrdinary, spelling);
    const std::string shown_to = platform::JoinHostPath(to_files.CurrentDirectory(), to);
    const int target = to_files.FreeFile();
    Concerning(shown_to, [&] { to_files.Open(to, target, FileMode::kOutput, Sharing::kOrdinary, spelling); });
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (std::int64_t offset = 0;;) {
      const std::size_t got = files.ReadBytes(source, offset, buffer);
      if (got == 0) break;
      Concerning(shown_to, [&] { to_files.WriteBytes(target, std::span(buffer).first(got)); });
      offset += static_cast<std::int64_t>(got);
    }
    Concerning(shown_to, [&] { to_files.Close(target); });
    files.Close(source);
  });
}

class Backup {
 public:
  Backup(CommandContext& context, BackupResult& result) : files_(context.files), result_(result) {}

  void MakeFolder(const std::string& directory, const platform::LocalDateTime& now) {
    Concerning(directory, [&] { files_.List(directory); });  // there, and a directory
    for (int attempt = 1;; ++attempt) {
      const std::string folder = platform::JoinHostPath(directory, FolderName(now, attempt));
      try {
        files_.MakeDirectory(folder, kPrivateFolder);
        result_.folder = folder;
        return;
      } catch (const platform::FatalError& error) {
        if (error.DosError() != platform::dos_error::kFileExists || attempt > 100)
          throw FailureConcerning(folder, error);
      }
    }
  }

  // A file of the game directory, into the folder under the same name.
  void Copy(const std::string& name) {
    FileServices folder(files_.Host(), result_.folder);
    CopyFile(files_, name, platform::Spelling::kAnyCase, name, folder, name);
    ++result_.files;
  }

  // A node file, or a line in the report where a link, FIFO or folder
  // has the name: it is no node's file, and must not stop the backup.
  void CopyNodeFile(const std::string& name, const std::vector<platform::DirectoryEntry>& listed) {
    for (const platform::DirectoryEntry& entry : listed) {
      if (entry.name != name) continue;
      if (entry.kind != platform::host::EntryKind::kFile) {
        result_.passed_over.push_back(name);
        return;
      }
    }
    Copy(name);
  }

  // The ordinary files of DATA or MAIL, each name as the one listing gave it.
  void CopyDirectory(const std::string& directory) {
    const std::vector<platform::DirectoryEntry> entries = Concerning(directory, [&] { return files_.List(directory); });
    const std::string copy = result_.folder + "/" + directory;
    Concerning(copy, [&] { files_.MakeDirectory(copy, kPrivateFolder); });
    FileServices into(files_.Host(), copy);
    Concerning(directory, [&] { files_.ChangeDirectory(directory); });
    for (const platform::DirectoryEntry& entry : entries) {
      const std::string name = directory + "/" + entry.name;
      if (platform::IsHiddenName(entry.name) || entry.kind != platform::host::EntryKind::kFile) {
        result_.passed_over.push_back(name);
        continue;
      }
      CopyFile(files_, entry.name, platform::Spelling::kExact, name, into, entry.name);
      ++result_.files;
    }
    Concerning(directory, [&] { files_.ChangeDirectory(".."); });
  }

 private:
  FileServices& files_;
  BackupResult& result_;
};

}  // namespace

BackupResult BackUpGame(CommandContext& context, const std::string& directory) {
  FileServices& files = context.files;
  BackupResult result;
  Backup backup(context, result);
  // Held before anything is copied, and until everything is.
  int player = 0;
  if (files.Exists("player.dat")) {
    player = files.FreeFile();
    Concerning("player.dat", [&] { files.Open("player.dat", player, FileMode::kInput, Sharing::kOrdinary); });
  }
  backup.MakeFolder(directory, context.clock.Now());
  if (player != 0) backup.Copy("player.dat");
  const std::vector<platform::DirectoryEntry> listed = Concerning(".", [&] { return files.List("."); });
  for (const game::NodeFileName& node : Concerning(".", [&] { return game::FindNodeFiles(files); })) {
    backup.CopyNodeFile(node.name, listed);
  }
  backup.CopyDirectory("DATA");
  backup.CopyDirectory("MAIL");
  if (player != 0) files.Close(player);
  return result;
}

}  // namespace app::cli
