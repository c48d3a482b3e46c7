#pragma once
// A folder this run makes and fills through the handle that holds it. Its
// name is looked up once, straight after the make, and must lead to an
// empty directory (no link) of the user running ConfigTool; every file and
// sub-folder is then made through that handle, so a folder that another
// account puts under the name, before that look or after it, receives
// nothing. Failures are fatal errors (FatalError) with the DOS error of the
// fault; the caller names the folder or file in its report.
#include <cstdint>
#include <span>
#include <string>

#include "platform/host/host.h"

namespace platform {

// What a folder found under the name just made is refused with.
inline constexpr const char* kFolderReplaced = "Folder replaced after it was made";

class NewFolder {
 public:
  // `name` made in the held `parent` with `permissions`, then held: "File
  // already exists" where the name is taken (nothing made), kFolderReplaced
  // where it then leads to anything but an empty directory of the user's.
  // `parent` must stay held while the folder is.
  NewFolder(host::Host& host, host::Handle parent, std::string name, unsigned permissions);
  ~NewFolder();
  NewFolder(NewFolder&& other) noexcept;
  NewFolder& operator=(NewFolder&&) = delete;
  NewFolder(const NewFolder&) = delete;
  NewFolder& operator=(const NewFolder&) = delete;

  host::Handle Handle() const { return held_; }
  const std::string& Name() const { return name_; }

  // A sub-folder, made and held the same way.
  NewFolder MakeFolder(const std::string& name, unsigned permissions);
  // The folder's entries flushed to disk and its handle closed: nothing more
  // is made in it (a sub-folder is finished before its parent is renamed).
  void Finish();
  // Finished, then given `new_name` in its parent, never over an entry that
  // has it ("File already exists": the folder keeps its name), and the
  // parent flushed. kFolderReplaced where the name no longer leads to it.
  void Rename(const std::string& new_name);
  // Everything in it removed through its handle, then the folder itself,
  // where its name still leads to it. Never fails: for the clean-up after a
  // failure; false where something stayed.
  bool Remove() noexcept;

 private:
  // kFolderReplaced unless the name in the parent leads to the folder held.
  void CheckNamed();

  host::Host& host_;
  host::Handle parent_;
  std::string name_;
  host::Handle held_;
  host::FileIdentity identity_;
};

// A new file in a held folder (never an existing one, nor a link: "File
// already exists"), taking the folder's owner and permissions
// (host::Host::TakeDirectoryOwnerAndPermissions), written from its start.
class NewFile {
 public:
  NewFile(host::Host& host, host::Handle folder, const std::string& name);
  ~NewFile();  // closes it, finished or not (the failed folder's removal takes it away)
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Appended.
  void Write(std::span<const std::uint8_t> bytes);
  // Flushed to disk and closed.
  void Finish();

 private:
  host::Host& host_;
  host::Handle file_;
  std::int64_t written_ = 0;
};

}  // namespace platform
