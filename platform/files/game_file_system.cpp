/*
 * Turns what the host tells of a file system into a judgement of whether its locks reach the
 * nodes, worded for messages. JudgeFileSystem works from the facts alone; JudgeGameFileSystem
 * fetches those of "." through FileServices, anew on each call, as nothing is kept here. The
 * refusal and the warning are both built from that one judgement, so a change to its texts shows
 * in both.
 */
#include "platform/files/game_file_system.h"

#include "platform/files/dos_errors.h"

namespace platform {
namespace {

using host::FileSystemKind;

// Ends a message after "; " and also follows ", or " in the NFS remedy, hence the small first
// letter and no full stop.
constexpr const char* kOnTheDisksMachine = "run ConfigTool on the machine that holds the disk";

std::string Described(const host::FileSystemFacts& facts) {
  std::string text = facts.type.empty() ? "an unnamed file system" : facts.type;
  if (!facts.source.empty()) text += " from " + facts.source;
  return text;
}

// The NFS version a mount speaks: its vers= option, else what its type says.
std::string NfsVersion(const host::FileSystemFacts& facts) {
  // A vers= that is present but empty goes straight to the type, and nfsvers= is then not read.
  // With neither option, type "nfs4" gives "4" and any other type "3".
  bool present = false;
  std::string version = host::MountOption(facts.options, "vers", present);
  if (!present) version = host::MountOption(facts.options, "nfsvers", present);
  if (!present || version.empty()) version = facts.type == "nfs4" ? "4" : "3";
  return version;
}

// A mount whose locks stay on this machine: the option that makes them so, or "".
std::string LocalLockOption(const host::FileSystemFacts& facts) {
  bool present = false;
  // Only the presence of nolock counts, not its value. It is tested first, so it is the one named
  // when local_lock is set as well.
  host::MountOption(facts.options, "nolock", present);
  if (present) return "nolock";
  const std::string local_lock = host::MountOption(facts.options, "local_lock", present);
  if (present && (local_lock == "posix" || local_lock == "all")) return "local_lock=" + local_lock;
  return "";
}

void JudgeNfs(const host::FileSystemFacts& facts, FileSystemJudgement& judgement) {
  const std::string version = NfsVersion(facts);
  // Tested before the version, because local locks make the mount unsafe whichever version it
  // speaks.
  if (const std::string option = LocalLockOption(facts); !option.empty()) {
    judgement.unsafe = true;
    judgement.meaning = "NFS mounted with " + option +
                        ", so locks stay on this machine and a node on another machine is not seen";
    judgement.remedy = "mount it without " + option + ", or " + kOnTheDisksMachine;
    return;
  }
  // A prefix test, so that "4", "4.1" and "4.2" all come here. Both branches leave unsafe false
  // and the remedy empty: the meaning is then a condition to report, not a refusal.
  if (version.starts_with("4")) {
    judgement.meaning = "NFS v" + version +
                        ": every machine needs a client identity of its own; cloned machines with one host name "
                        "share one and then do not see each other's locks";
  } else {
    judgement.meaning = "NFS v" + version +
                        ": locks go through lockd and statd, which must run on every machine with a node or "
                        "ConfigTool, and on the server";
  }
}

}  // namespace

FileSystemJudgement JudgeFileSystem(const host::FileSystemFacts& facts) {
  FileSystemJudgement judgement;
  judgement.described = Described(facts);
  // A new kind needs a case of its own: without one it would pass as not unsafe, with an empty
  // meaning.
  switch (facts.kind) {
    case FileSystemKind::kLocal:
      judgement.meaning = "a disk of this machine: the locks of the nodes on this machine are seen";
      break;
    case FileSystemKind::kNfs:
      JudgeNfs(facts, judgement);
      break;
    case FileSystemKind::kSmb:
      judgement.unsafe = true;
      judgement.meaning = "an SMB/CIFS share, whose locks do not reach every node and which cannot replace a "
                          "file held open";
      judgement.remedy = kOnTheDisksMachine;
      break;
    case FileSystemKind::kFuse:
      judgement.unsafe = true;
      judgement.meaning = "a FUSE file system, which keeps no real locks";
      judgement.remedy = kOnTheDisksMachine;
      break;
    case FileSystemKind::kOtherRemote:
      judgement.unsafe = true;
      judgement.meaning = "a network drive whose locks ConfigTool cannot check";
      judgement.remedy = kOnTheDisksMachine;
      break;
  }
  return judgement;
}

FileSystemJudgement JudgeGameFileSystem(FileServices& files) { return JudgeFileSystem(files.FileSystem(".")); }

void RefuseUnsafeFileSystem(FileServices& files) {
  const FileSystemJudgement judgement = JudgeGameFileSystem(files);
  if (!judgement.unsafe) return;
  // Relies on every branch that sets unsafe having set a remedy too; otherwise the message would
  // end in a bare "; ".
  FailWithMessage("Changes refused on " + judgement.described + ": " + judgement.meaning + "; " + judgement.remedy,
                  dos_error::kAccessDenied);
}

std::string UnsafeFileSystemWarning(FileServices& files) {
  const FileSystemJudgement judgement = JudgeGameFileSystem(files);
  if (!judgement.unsafe) return "";
  return "warning: " + judgement.described + ": " + judgement.meaning + "; a node may change what is read meanwhile";
}

}  // namespace platform
