#include "platform/host/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/host/windows/wide_text.h"

namespace platform {

// `argv` is in the ANSI code page, which cannot hold every name: the wide
// command line, split by the system's own rules, holds them all.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return words;
  if (count == argc) {
    for (int i = 0; i < count; ++i) {
      // A lone surrogate has no UTF-8 form: that word keeps the ANSI one.
      if (std::optional<std::string> word = platform::Utf8FromWide(wide[i])) words[i] = std::move(*word);
    }
  }
  LocalFree(wide);
  return words;
}

}  // namespace platform
