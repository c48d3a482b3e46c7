/*
 * Stands in front of a real host and makes planned calls fail. The operations here first call
 * Fails, which counts the call, runs an action that has come due and looks for a matching plan. A
 * planned fault is returned without asking the real host, apart from Close and an optional step in
 * Replace; otherwise the call is passed on unchanged. An operation added without Fails would be
 * neither counted nor able to fail.
 */
#include "platform/testing/fault_injecting_host.h"

#include <utility>

namespace platform {
namespace {

// A planned failure tells no system number of its own.
host::Outcome Injected(host::Fault fault) { return host::FailedWith(fault); }

}  // namespace

FaultInjectingHost::FaultInjectingHost() : FaultInjectingHost(host::RealHost()) {}

// Turns the relative k into absolute counts: with 3 writes made, k = 2 and times = 3 for kWrite
// give from 5 and until 7, so the fifth to seventh writes fail. Without a kind the same sum is
// done on total_. Plans add up; an earlier one is not replaced.
void FaultInjectingHost::FailCall(int k, host::Fault fault, std::optional<HostCall> kind, int times) {
  const int now = kind ? Calls(*kind) : total_;
  plans_.push_back({kind, now + k, now + k + times - 1, fault});
}

void FaultInjectingHost::FailEvery(HostCall kind, host::Fault fault) {
  plans_.push_back({kind, Calls(kind) + 1, -1, fault});
}

// Counters, pending actions, the faked room and file system and the Replace setting stay as they
// are.
void FaultInjectingHost::ClearFailures() { plans_.clear(); }

host::Fault FaultInjectingHost::Fails(HostCall kind) {
  // Runs before this call is counted: AfterCall for the next write, with 4 made, stores 5 and
  // fires at the first call of any kind after the fifth write. The member is emptied first, so an
  // action that calls this host does not start itself again.
  if (after_ && Calls(after_kind_) >= after_at_) std::exchange(after_, nullptr)();
  ++total_;
  // total_ already includes this call, so k = 1 set at total_ 10 matches here at 11. Calls the
  // action makes through this host are counted too, and the plans are compared with the counts
  // after it.
  if (interleaved_ && total_ == interleaved_at_) std::exchange(interleaved_, nullptr)();
  // The enumerator's value is the index, so a kind added to HostCall needs kHostCallKinds raised
  // with it.
  const int of_kind = ++counts_[static_cast<int>(kind)];
  // The first matching plan, in the order of planning, decides. A plan with a kind is measured by
  // that kind's count, one without by the overall count.
  for (const Plan& plan : plans_) {
    if (plan.kind && *plan.kind != kind) continue;
    const int count = plan.kind ? of_kind : total_;
    if (count >= plan.from && (plan.until < 0 || count <= plan.until)) return plan.fault;
  }
  return host::Fault::kNone;
}

// On a planned fault the output parameters are left untouched, here and in the operations below
// that fill one, so a caller must not rely on them after a failure.
host::Outcome FaultInjectingHost::HoldDirectory(const std::string& host_path, host::Handle& directory,
                                                std::string& refused_link) {
  if (const host::Fault fault = Fails(HostCall::kHoldDirectory); fault != host::Fault::kNone) return Injected(fault);
  return real_.HoldDirectory(host_path, directory, refused_link);
}

void FaultInjectingHost::Close(host::Handle handle) {
  Fails(HostCall::kClose);  // a failed close still releases the handle
  real_.Close(handle);
}

host::Outcome FaultInjectingHost::StatusAt(host::Handle directory, const std::string& name,
                                           host::EntryStatus& status) {
  if (const host::Fault fault = Fails(HostCall::kStatus); fault != host::Fault::kNone) return Injected(fault);
  return real_.StatusAt(directory, name, status);
}

host::Outcome FaultInjectingHost::ListNames(host::Handle directory, std::vector<std::string>& names) {
  if (const host::Fault fault = Fails(HostCall::kList); fault != host::Fault::kNone) return Injected(fault);
  return real_.ListNames(directory, names);
}

host::Outcome FaultInjectingHost::ListEntries(host::Handle directory, std::vector<host::ListedEntry>& entries) {
  if (const host::Fault fault = Fails(HostCall::kList); fault != host::Fault::kNone) return Injected(fault);
  return real_.ListEntries(directory, entries);
}

host::Outcome FaultInjectingHost::MakeDirectory(host::Handle directory, const std::string& name,
                                                unsigned permissions) {
  if (const host::Fault fault = Fails(HostCall::kMakeDirectory); fault != host::Fault::kNone) return Injected(fault);
  return real_.MakeDirectory(directory, name, permissions);
}

host::Outcome FaultInjectingHost::HoldDirectoryAt(host::Handle directory, const std::string& name,
                                                  host::Handle& held) {
  if (const host::Fault fault = Fails(HostCall::kHoldDirectory); fault != host::Fault::kNone) return Injected(fault);
  return real_.HoldDirectoryAt(directory, name, held);
}

// The caller sees only false, whether a planned fault or the real owner caused it.
bool FaultInjectingHost::OwnedByUser(host::Handle handle) {
  return Fails(HostCall::kFileStatus) == host::Fault::kNone && real_.OwnedByUser(handle);
}

host::Outcome FaultInjectingHost::RemoveEmptyDirectory(host::Handle directory, const std::string& name) {
  if (const host::Fault fault = Fails(HostCall::kDelete); fault != host::Fault::kNone) return Injected(fault);
  return real_.RemoveEmptyDirectory(directory, name);
}

host::Outcome FaultInjectingHost::FlushDirectory(host::Handle directory) {
  if (const host::Fault fault = Fails(HostCall::kFlushDirectory); fault != host::Fault::kNone) return Injected(fault);
  return real_.FlushDirectory(directory);
}

host::Outcome FaultInjectingHost::FileSystemOf(host::Handle directory, host::FileSystemFacts& facts) {
  if (const host::Fault fault = Fails(HostCall::kFileSystem); fault != host::Fault::kNone) return Injected(fault);
  // A planned fault wins over faked facts, and with faked facts the directory handle is not looked
  // at.
  if (!file_system_) return real_.FileSystemOf(directory, facts);
  facts = *file_system_;
  return host::Succeeded();
}

host::Outcome FaultInjectingHost::PathStatus(const std::string& host_path, host::EntryStatus& status) {
  if (const host::Fault fault = Fails(HostCall::kStatus); fault != host::Fault::kNone) return Injected(fault);
  return real_.PathStatus(host_path, status);
}

host::Outcome FaultInjectingHost::ListNamesAtPath(const std::string& host_path, std::vector<std::string>& names) {
  if (const host::Fault fault = Fails(HostCall::kList); fault != host::Fault::kNone) return Injected(fault);
  return real_.ListNamesAtPath(host_path, names);
}

// A planned fault comes before the real open, so no file is created, whatever creation asks for.
host::Outcome FaultInjectingHost::Open(host::Handle directory, const std::string& name, host::Access access,
                                       host::Creation creation, host::LockKind sharing, host::Handle& file,
                                       host::EntryStatus& status) {
  if (const host::Fault fault = Fails(HostCall::kOpen); fault != host::Fault::kNone) return Injected(fault);
  return real_.Open(directory, name, access, creation, sharing, file, status);
}

host::Outcome FaultInjectingHost::FileStatus(host::Handle file, host::EntryStatus& status) {
  if (const host::Fault fault = Fails(HostCall::kFileStatus); fault != host::Fault::kNone) return Injected(fault);
  return real_.FileStatus(file, status);
}

host::Outcome FaultInjectingHost::ReadAt(host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer,
                                         std::size_t& got) {
  if (const host::Fault fault = Fails(HostCall::kRead); fault != host::Fault::kNone) return Injected(fault);
  return real_.ReadAt(file, offset, buffer, got);
}

// A planned failure writes none of the bytes, so a partly written range is not imitated.
host::Outcome FaultInjectingHost::WriteAt(host::Handle file, std::int64_t offset,
                                          std::span<const std::uint8_t> bytes) {
  if (const host::Fault fault = Fails(HostCall::kWrite); fault != host::Fault::kNone) return Injected(fault);
  return real_.WriteAt(file, offset, bytes);
}

// Earlier writes have already gone to the real host, so a planned fault here does not take them
// back.
host::Outcome FaultInjectingHost::Flush(host::Handle file) {
  if (const host::Fault fault = Fails(HostCall::kFlush); fault != host::Fault::kNone) return Injected(fault);
  return real_.Flush(file);
}

void FaultInjectingHost::StartWriteback(host::Handle file, std::int64_t offset, std::int64_t length) {
  if (Fails(HostCall::kStartWriteback) == host::Fault::kNone) real_.StartWriteback(file, offset, length);
}

host::Outcome FaultInjectingHost::Truncate(host::Handle file, std::int64_t length) {
  if (const host::Fault fault = Fails(HostCall::kTruncate); fault != host::Fault::kNone) return Injected(fault);
  return real_.Truncate(file, length);
}

host::Outcome FaultInjectingHost::TakeOwnerAndPermissions(host::Handle file, host::Handle model) {
  if (const host::Fault fault = Fails(HostCall::kTakeOwnerAndPermissions); fault != host::Fault::kNone) {
    return Injected(fault);
  }
  return real_.TakeOwnerAndPermissions(file, model);
}

host::Outcome FaultInjectingHost::TakeDirectoryOwnerAndPermissions(host::Handle file, host::Handle directory) {
  if (const host::Fault fault = Fails(HostCall::kTakeOwnerAndPermissions); fault != host::Fault::kNone) {
    return Injected(fault);
  }
  return real_.TakeDirectoryOwnerAndPermissions(file, directory);
}

host::Outcome FaultInjectingHost::DiskRoomOf(host::Handle file, host::DiskRoom& room) {
  if (const host::Fault fault = Fails(HostCall::kDiskRoom); fault != host::Fault::kNone) return Injected(fault);
  const host::Outcome real = real_.DiskRoomOf(file, room);
  // Whole units only: 10000 bytes faked with a unit of 4096 give 2 free units. The unit stays the
  // real one, and a unit of 0 is left alone to avoid dividing by it.
  if (!real.Failed() && free_space_ && room.unit > 0) room.free_units = *free_space_ / room.unit;
  return real;
}

host::Outcome FaultInjectingHost::Replace(host::Handle file, host::Handle directory, const std::string& name,
                                          host::Handle new_directory, const std::string& new_name) {
  if (const host::Fault fault = Fails(HostCall::kRename); fault != host::Fault::kNone) {
    // Goes to the real host directly, so it is not counted and cannot meet a plan itself. Its
    // outcome is dropped: the caller learns only of the planned fault, and the file under the old
    // name stays in place.
    if (replace_removes_target_) real_.Delete(new_directory, new_name);
    return Injected(fault);
  }
  return real_.Replace(file, directory, name, new_directory, new_name);
}

host::Outcome FaultInjectingHost::RenameNoReplace(host::Handle directory, const std::string& name,
                                                  host::Handle new_directory, const std::string& new_name) {
  // The setting that removes the target is not consulted here: a planned failure changes no name.
  if (const host::Fault fault = Fails(HostCall::kRename); fault != host::Fault::kNone) return Injected(fault);
  return real_.RenameNoReplace(directory, name, new_directory, new_name);
}

host::Outcome FaultInjectingHost::Delete(host::Handle directory, const std::string& name) {
  if (const host::Fault fault = Fails(HostCall::kDelete); fault != host::Fault::kNone) return Injected(fault);
  return real_.Delete(directory, name);
}

bool FaultInjectingHost::IsHeld(host::Handle directory, const std::string& name) {
  // The planned answer replaces the real one, so a name can be reported as held while nothing
  // holds it.
  if (const host::Fault fault = Fails(HostCall::kIsHeld); fault != host::Fault::kNone) {
    return fault == host::Fault::kHeld;
  }
  return real_.IsHeld(directory, name);
}

host::Outcome FaultInjectingHost::CurrentDirectory(std::string& host_path) {
  if (const host::Fault fault = Fails(HostCall::kCurrentDirectory); fault != host::Fault::kNone) {
    return Injected(fault);
  }
  return real_.CurrentDirectory(host_path);
}

}  // namespace platform
