// A stand-in for a game node on Windows, for tests of DOS sharing between
// processes: node_standin_windows <path> exclusive|ordinary
// Opens the file as a node does (exclusive: read-write, sharing nothing;
// ordinary: read-only, sharing reading and writing; never creates it) and
// answers on standard output:
//   "locked"   then holds the file until standard input ends, exit status 0;
//   "refused"  another open's share mode keeps it out, exit status 1;
//   "missing"  no such file, exit status 2;
//   "error <code>"  anything else, exit status 3.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Answer(const std::string& text, int status) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  return status;
}

std::wstring Wide(const char* text) {
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 1), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), needed);
  wide.resize(wide.size() - 1);
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Answer("error usage: node_standin_windows <path> exclusive|ordinary", 3);
  const bool exclusive = std::strcmp(argv[2], "exclusive") == 0;
  const DWORD access = exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const DWORD sharing = exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE file = ::CreateFileW(Wide(argv[1]).c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return Answer("refused", 1);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Answer("missing", 2);
    return Answer("error " + std::to_string(error), 3);
  }
  Answer("locked", 0);
  char ignored;
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &ignored, 1, &got, nullptr) && got != 0) {
  }
  ::CloseHandle(file);
  return 0;
}
