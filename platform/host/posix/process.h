#pragma once
// What the file services ask of the running process.
#include <string>

namespace platform {

// The process's current directory; 0, or the errno of getcwd(3) (ENOENT where
// it has been deleted).
int CurrentDirectoryOfProcess(std::string& path);
// The process's number, which no other running process has.
long ProcessNumber();

}  // namespace platform
