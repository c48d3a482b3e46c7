#pragma once
// Whether the game directory's file system carries the game's locks to
// every node. On an SMB/CIFS share or a FUSE file system, or on NFS whose
// locks stay on this machine (nolock, local_lock), a node elsewhere is not
// seen: every action that changes the game is refused there before it
// changes anything, and a command that only reads says so.
#include <string>

#include "platform/files/file_services.h"
#include "platform/host/file_system.h"

namespace platform {

struct FileSystemJudgement {
  bool unsafe = false;    // changes refused, reads warned of
  std::string described;  // "nfs4 from server:/export"
  std::string meaning;    // what it means for the nodes' locks, as check reports it
  std::string remedy;     // where it is unsafe: what to do instead
};

// The judgement of a file system by what the host told of it.
FileSystemJudgement JudgeFileSystem(const host::FileSystemFacts& facts);

// The judgement of the file system that holds the current directory.
FileSystemJudgement JudgeGameFileSystem(FileServices& files);

// Called where every action that changes the game starts: on an unsafe
// file system, the FatalError "Changes refused on <described>: <meaning>;
// <remedy>" (exit status 1).
void RefuseUnsafeFileSystem(FileServices& files);

// For a command that only reads: "warning: <described>: <meaning>; ..." on
// an unsafe file system, empty elsewhere.
std::string UnsafeFileSystemWarning(FileServices& files);

}  // namespace platform
