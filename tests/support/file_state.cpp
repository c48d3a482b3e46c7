/*
 * Captures one directory entry as a value that can be compared with a later capture, and prints it
 * for a reader. A missing entry leaves the defaults, so two missing ones compare equal.
 */
#include "tests/support/file_state.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace test_support {

std::ostream& operator<<(std::ostream& os, const FileState& s) {
  if (!s.exists) return os << "(no file)";
  // Contents appear only as a size, so states differing just in their bytes print alike.
  return os << "type " << static_cast<int>(s.type) << ", " << s.bytes.size() << " bytes, permissions " << std::oct
            << static_cast<unsigned>(s.permissions) << std::dec << ", owner " << s.owner << ", " << s.links
            << " links";
}

FileState StateOf(const std::filesystem::path& path) {
  FileState state;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::exists(status)) return state;
  state.exists = true;
  state.type = status.type();
  state.permissions = status.permissions();
  if (!NamesAndOwnerOf(path, state.links, state.owner)) state.owner = "(not told)";
  // Opening a FIFO here could block, and opening a link would read its target.
  if (status.type() == std::filesystem::file_type::regular) {
    std::ifstream in(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  return state;
}

}  // namespace test_support
