#pragma once
// Which file system holds a directory, in the terms that decide whether the
// game's locks reach every node: the system's own name for it, where it
// comes from and the options it was mounted with.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::host {

enum class FileSystemKind {
  kLocal,        // a disk of this machine (or a kind this program does not know of)
  kNfs,          // an NFS export
  kSmb,          // an SMB/CIFS share
  kFuse,         // a file system in a user-space program (sshfs, smbnetfs, rclone)
  kOtherRemote,  // another network file system the system names as remote
};

struct FileSystemFacts {
  FileSystemKind kind = FileSystemKind::kLocal;
  std::string type;     // as the system names it: "ext4", "nfs4", "cifs", "fuse.sshfs", "NTFS"; "" where untold
  std::string source;   // "server:/export", "//server/share"; "" where untold
  std::string options;  // the mount's options, comma separated; "" where the system tells none
};

// The kind of a file system from the type its mount table gives and, where
// that is empty, from the magic number statfs(2) gives (0: none). A FUSE
// file system on a local block device ("fuseblk", as ntfs-3g) is local.
FileSystemKind FileSystemKindOf(std::string_view type, std::uint64_t magic);

// The value of `name` among comma-separated mount options ("vers=4.2"
// gives "4.2"); `present` tells whether it is there at all (a flag such as
// "nolock" has an empty value).
std::string MountOption(std::string_view options, std::string_view name, bool& present);

}  // namespace platform::host
