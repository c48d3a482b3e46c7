#pragma once
// The mount table of Linux (/proc/self/mountinfo), read without the system:
// which mount a device number belongs to, and its type, source and options.
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

struct MountEntry {
  std::string mount_point;
  std::string type;     // "nfs4", "cifs", "fuse.sshfs"
  std::string source;   // "server:/export"
  std::string options;  // the mount's options, then the file system's own, comma separated
};

// The entry of the mount whose device is major:minor in the text of
// /proc/self/mountinfo; the last such line where there are several (a bind
// mount, or a mount over another of the same device). Octal escapes
// ("\040" for a space) are decoded. Nothing where no line matches.
std::optional<MountEntry> MountOfDevice(std::string_view mountinfo, unsigned major, unsigned minor);

}  // namespace platform::host
