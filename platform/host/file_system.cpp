/*
 * Sorts a mounted file system into the kinds that matter for locking and picks single options out
 * of a mount's option string. A type name, where there is one, settles the kind alone; the magic
 * number is looked at only when the type is empty, and a value neither branch knows counts as
 * local. Both functions work on their arguments alone, with no system call.
 */
#include "platform/host/file_system.h"

namespace platform::host {
namespace {

// statfs(2)'s f_type of the kinds that matter here.
constexpr std::uint64_t kNfsMagic = 0x6969;
constexpr std::uint64_t kSmbMagic = 0x517B;
constexpr std::uint64_t kCifsMagic = 0xFF534D42;
constexpr std::uint64_t kSmb2Magic = 0xFE534D42;
constexpr std::uint64_t kFuseMagic = 0x65735546;

}  // namespace

FileSystemKind FileSystemKindOf(std::string_view type, std::uint64_t magic) {
  if (!type.empty()) {
    if (type == "nfs" || type == "nfs4") return FileSystemKind::kNfs;
    if (type == "cifs" || type == "smb3" || type == "smb2" || type == "smbfs") return FileSystemKind::kSmb;
    if (type == "fuse" || type.starts_with("fuse.")) return FileSystemKind::kFuse;
    // "fuseblk" ends here as well: it is neither "fuse" nor begins with "fuse.".
    return FileSystemKind::kLocal;
  }
  switch (magic) {
    case kNfsMagic: return FileSystemKind::kNfs;
    case kSmbMagic: case kCifsMagic: case kSmb2Magic: return FileSystemKind::kSmb;
    case kFuseMagic: return FileSystemKind::kFuse;  // without its type, fuseblk cannot be told from the others
    default: return FileSystemKind::kLocal;
  }
}

std::string MountOption(std::string_view options, std::string_view name, bool& present) {
  present = false;
  std::string value;
  while (!options.empty()) {
    const std::size_t comma = options.find(',');
    const std::string_view option = options.substr(0, comma);
    // Cut off before the name is tested, so that the `continue` below still moves on to the next
    // option.
    options = comma == std::string_view::npos ? std::string_view{} : options.substr(comma + 1);
    const std::size_t equals = option.find('=');
    // A flag has no '=', so `equals` is npos and the whole option is compared.
    if (option.substr(0, equals) != name) continue;
    present = true;  // the last one counts, as for the kernel
    value = equals == std::string_view::npos ? std::string() : std::string(option.substr(equals + 1));
  }
  return value;
}

}  // namespace platform::host
