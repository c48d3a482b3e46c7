#pragma once
// DOS paths on the host's file system: the drive table (which host directory a
// drive letter stands for) and the resolution of a DOS path ("C:\GAME\DATA",
// "mail\m7.dat", "..") to a host path, component by component and without
// regard to case. A name is the one entry that equals it ignoring case; two
// or more such entries (player.dat and PLAYER.DAT) are two files to the host
// and one name to the game, and the name is refused; a name that does not
// exist keeps the spelling given.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"

namespace platform {

class DriveTable {
 public:
  // Drive C is the root of the file system and the current drive.
  DriveTable();
  void Map(char letter, std::string host_directory);
  void Unmap(char letter);
  void Clear();
  // Letters in either case.
  void SetCurrentDrive(char letter);
  // Upper case: 'C'.
  char CurrentDrive() const { return current_; }
  // 0 for A, 1 for B, 2 for C (what DOS call 19h gives).
  int CurrentDriveNumber() const { return current_ - 'A'; }
  std::optional<std::string> HostDirectory(char letter) const;

 private:
  std::map<char, std::string> drives_;
  char current_ = 'C';
};

// A DOS path taken apart: an optional drive letter (upper-cased), whether it
// starts at the root, and its components (separated by "\" or "/"; empty ones
// dropped).
struct DosPath {
  std::optional<char> drive;
  bool from_root = false;
  std::vector<std::string> components;
};
DosPath ParseDosPath(std::string_view name);

// Where a DOS path leads on the host.
struct ResolvedPath {
  int dos_error = 0;          // 0, or 3 path not found, 5 two spellings, 15 invalid drive, 21 drive not ready
  std::vector<std::string> same_name;  // 5: the host paths of the entries that differ only in case
  std::string directory;      // host directory that holds the last component
  std::string leaf;           // the last component as found on disk, or as given
  bool leaf_exists = false;   // an entry of that name (in any case) exists
  std::string HostPath() const;
};

// How a resolution looks into the directories on its way, each named by its
// host path: by path (links followed, as the DOS services search), or
// through directories held by the safe walk (the file services).
class PathLookups {
 public:
  virtual ~PathLookups() = default;
  // The names in `directory`; false where it cannot be listed.
  virtual bool ListNames(const std::string& directory, std::vector<std::string>& names) = 0;
  // Whether an entry `name` (spelt so) is in `directory`.
  virtual bool Exists(const std::string& directory, const std::string& name) = 0;
  virtual bool IsDirectory(const std::string& directory) = 0;
};

// The lookups by path, on the host's path calls.
class LookupsByPath : public PathLookups {
 public:
  explicit LookupsByPath(host::Host& host) : host_(host) {}
  bool ListNames(const std::string& directory, std::vector<std::string>& names) override;
  bool Exists(const std::string& directory, const std::string& name) override;
  bool IsDirectory(const std::string& directory) override;

 private:
  host::Host& host_;
};

// Resolves every component but the last as an existing directory; the last
// is looked up in the directory they lead to. An empty path, or one that ends
// in "." or "..", has the directory it names as `directory` and no leaf.
// `current_directory` is a host path; relative names start there, names that
// start at the root start at the drive's host directory. A name is the one
// entry of its directory that equals it ignoring the case of a-z; where the
// directory cannot be listed, the exact spelling where it exists.
ResolvedPath ResolveDosPath(PathLookups& lookups, const DriveTable& drives, const std::string& current_directory,
                            std::string_view name);
// The same by path.
ResolvedPath ResolveDosPath(host::Host& host, const DriveTable& drives, const std::string& current_directory,
                            std::string_view name);

// "/a/b" + "c" -> "/a/b/c"; ".." goes up lexically and stops at "/".
std::string JoinHostPath(const std::string& directory, std::string_view component);

}  // namespace platform
