/*
 * Finds a device's mount by scanning the mountinfo text line by line. Each line is split into
 * views of its fields and matched on the device number; then the "-" is searched for, because the
 * number of optional fields before it varies. The fields kept are copied into the entry, so the
 * result does not depend on the caller's text.
 */
#include "platform/host/mount_table.h"

#include <vector>

namespace platform::host {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t end = line.find(' ', start);
    const std::size_t stop = end == std::string_view::npos ? line.size() : end;
    // Repeated spaces give no empty field, which would shift the positions MountOfDevice counts
    // on.
    if (stop > start) fields.push_back(line.substr(start, stop - start));
    start = stop + 1;
  }
  return fields;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes a space, tab, newline and backslash in a field as \ooo.
std::string Decoded(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is kept as it stands; "\040" gives 0 * 64 +
    // 4 * 8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      text.push_back(field[i]);
    }
  }
  return text;
}

}  // namespace

std::optional<MountEntry> MountOfDevice(std::string_view mountinfo, unsigned major, unsigned minor) {
  const std::string device = std::to_string(major) + ":" + std::to_string(minor);
  std::optional<MountEntry> found;
  while (!mountinfo.empty()) {
    const std::size_t newline = mountinfo.find('\n');
    const std::string_view line = mountinfo.substr(0, newline);
    mountinfo = newline == std::string_view::npos ? std::string_view{} : mountinfo.substr(newline + 1);
    // id parent major:minor root mount-point options [optional fields...] - type source super-options
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 7 || fields[2] != device) continue;
    // Six fixed fields come first, so index 6 is the first optional field or already the "-".
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // Type and source must follow the "-"; a line without one leaves `dash` at the field count and
    // is skipped here too.
    if (dash + 2 >= fields.size()) continue;
    MountEntry entry;
    entry.mount_point = Decoded(fields[4]);
    entry.type = Decoded(fields[dash + 1]);
    entry.source = Decoded(fields[dash + 2]);
    entry.options = std::string(fields[5]);
    // The file system's own options come last, so MountOption, which keeps the last of a repeated
    // name, prefers them.
    if (dash + 3 < fields.size()) entry.options += "," + std::string(fields[dash + 3]);
    found = std::move(entry);
  }
  return found;
}

}  // namespace platform::host
