#pragma once
// The pieces of a program's start on Windows: text as the wide calls take
// it, the program's path under wine, and the command line that the C
// runtime's parser takes apart into the same arguments again.
#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

inline std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// A path of the machine that built the tests (a cross build's, run under
// wine) is reached through drive Z, wine's view of that machine's root.
inline std::wstring ProgramPath(const std::string& path) { return Wide(path.starts_with('/') ? "Z:" + path : path); }

// The program and its arguments, each quoted: backslashes before a quote
// are doubled and the quote escaped.
inline std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& arguments) {
  std::wstring line;
  const auto append_quoted = [&line](const std::wstring& argument) {
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  };
  append_quoted(program);
  for (const std::string& argument : arguments) {
    line += L' ';
    append_quoted(Wide(argument));
  }
  return line;
}

}  // namespace test_support
