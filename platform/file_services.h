#pragma once
// DOS file services on POSIX: numbered files, modes, sharing locks, records,
// text lines, pattern delete, rename and change directory.
namespace platform {

class FileServices {
 public:
  // Closes every open file (program end, fatal error).
  void CloseAll();
};

}  // namespace platform
