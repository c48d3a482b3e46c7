#include "platform/files/new_folder.h"

#include <utility>
#include <vector>

#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/folder_removal.h"

namespace platform {
namespace {

void Check(const host::Outcome& outcome, Missing missing = Missing::kPath) {
  if (outcome.Failed()) FailWithFault(outcome.fault, missing);
}

[[noreturn]] void FailReplaced() { FailWithMessage(kFolderReplaced, dos_error::kAccessDenied); }

// Whether the held folder is one nobody else has put anything in.
bool IsEmpty(host::Host& host, host::Handle folder) {
  std::vector<std::string> names;
  return !host.ListNames(folder, names).Failed() && names.empty();
}

}  // namespace

NewFolder::NewFolder(host::Host& host, host::Handle parent, std::string name, unsigned permissions)
    : host_(host), parent_(parent), name_(std::move(name)) {
  Check(host_.MakeDirectory(parent_, name_, permissions));
  // Between the make and this hold, another account that can write in the
  // parent can rename the new folder away and put its own in its place: a
  // folder it made is not the user's, one it filled is not empty.
  const host::Outcome held = host_.HoldDirectoryAt(parent_, name_, held_);
  if (held.Failed()) {
    if (held.fault == host::Fault::kIsLink || held.fault == host::Fault::kNotDirectory) FailReplaced();
    host_.RemoveEmptyDirectory(parent_, name_);  // the folder just made, where it is still there and empty
    Check(held);
  }
  host::EntryStatus status;
  const host::Outcome known = host_.FileStatus(held_, status);
  if (known.Failed()) {
    host_.Close(std::exchange(held_, host::Handle{}));
    host_.RemoveEmptyDirectory(parent_, name_);
    Check(known);
  }
  if (!host_.OwnedByUser(held_) || !IsEmpty(host_, held_)) {
    host_.Close(std::exchange(held_, host::Handle{}));
    FailReplaced();
  }
  identity_ = status.identity;
}

NewFolder::~NewFolder() { host_.Close(held_); }

NewFolder::NewFolder(NewFolder&& other) noexcept
    : host_(other.host_),
      parent_(other.parent_),
      name_(std::move(other.name_)),
      held_(std::exchange(other.held_, host::Handle{})),
      identity_(other.identity_) {}

NewFolder NewFolder::MakeFolder(const std::string& name, unsigned permissions) {
  return NewFolder(host_, held_, name, permissions);
}

void NewFolder::Finish() {
  if (!held_.Valid()) return;
  Check(host_.FlushDirectory(held_));
  host_.Close(std::exchange(held_, host::Handle{}));
}

void NewFolder::CheckNamed() {
  host::EntryStatus named;
  const host::Outcome found = host_.StatusAt(parent_, name_, named);
  if (found.Failed() && found.fault != host::Fault::kMissing) Check(found);
  if (found.Failed() || named.kind != host::EntryKind::kDirectory || named.identity != identity_) FailReplaced();
}

void NewFolder::Rename(const std::string& new_name) {
  Finish();
  // Windows renames no folder while it is held, so the name is looked at
  // once more just before: another account can at most rename a folder of
  // its own to the new name, which it could make itself.
  CheckNamed();
  Check(host_.RenameNoReplace(parent_, name_, parent_, new_name));
  name_ = new_name;
  Check(host_.FlushDirectory(parent_));
}

bool NewFolder::Remove() noexcept {
  try {
    if (held_.Valid()) {
      RemoveFolderEntries(host_, held_);
      host_.Close(std::exchange(held_, host::Handle{}));
    } else {
      // Finished already: emptied through a hold of its name, checked first.
      CheckNamed();
      host::Handle again;
      Check(host_.HoldDirectoryAt(parent_, name_, again));
      host::EntryStatus status;
      const bool same = !host_.FileStatus(again, status).Failed() && status.identity == identity_;
      if (same) RemoveFolderEntries(host_, again);
      host_.Close(again);
      if (!same) return false;
    }
    CheckNamed();
    Check(host_.RemoveEmptyDirectory(parent_, name_));
    host_.FlushDirectory(parent_);
    return true;
  } catch (...) {  // a clean-up never fails
    return false;
  }
}

NewFile::NewFile(host::Host& host, host::Handle folder, const std::string& name) : host_(host) {
  host::EntryStatus status;
  Check(host_.Open(folder, name, host::Access::kWrite, host::Creation::kNew, host::LockKind::kExclusive, file_, status),
        Missing::kPath);
  const host::Outcome taken = host_.TakeDirectoryOwnerAndPermissions(file_, folder);
  if (taken.Failed()) {
    host_.Close(std::exchange(file_, host::Handle{}));
    Check(taken, Missing::kFile);
  }
}

NewFile::~NewFile() { host_.Close(file_); }

void NewFile::Write(std::span<const std::uint8_t> bytes) {
  Check(host_.WriteAt(file_, written_, bytes), Missing::kFile);
  written_ += static_cast<std::int64_t>(bytes.size());
}

void NewFile::Finish() {
  Check(host_.Flush(file_), Missing::kFile);
  host_.Close(std::exchange(file_, host::Handle{}));
}

}  // namespace platform
