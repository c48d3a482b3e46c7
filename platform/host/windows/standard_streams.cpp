// The standard streams on Windows: handles, written with WriteFile (bytes as
// they are) where they are a file or a pipe, and with WriteConsoleW where
// they are a console, which then shows every letter whatever its code page;
// the C runtime's streams on the same handles in binary mode, bytes as they
// are too. The Windows C runtime's own headers: _setmode is in <io.h>, and
// its mode _O_BINARY in <fcntl.h> alone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/gathered_output.h"
#include "platform/host/standard_streams.h"
#include "platform/host/windows/console_text.h"

namespace platform {
namespace {

[[noreturn]] void FailWrite() {
  throw OutputFailure("write failed (Windows error " + std::to_string(GetLastError()) + ")");
}

class HandleOutput : public GatheredOutput {
 public:
  explicit HandleOutput(DWORD stream) : stream_(stream) {}
  ~HandleOutput() override {
    FlushAtEnd();
    // A sequence cut short at the very end still shows, as what it is not.
    if (!console_.Pending().empty()) {
      try {
        WriteToConsole(GetStdHandle(stream_), console_.Finish());
      } catch (...) {
      }
    }
  }
  HandleOutput(const HandleOutput&) = delete;
  HandleOutput& operator=(const HandleOutput&) = delete;

 private:
  void WriteCompletely(std::string_view text) override {
    // Looked up at each write: the handle the process has now.
    const HANDLE handle = GetStdHandle(stream_);
    // A stream the caller left closed takes the text as the null device would.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
      WriteToConsole(handle, console_.Take(text));
      return;
    }
    while (!text.empty()) {
      const DWORD piece = text.size() > kGathered ? static_cast<DWORD>(kGathered) : static_cast<DWORD>(text.size());
      DWORD wrote = 0;
      if (!WriteFile(handle, text.data(), piece, &wrote, nullptr)) FailWrite();
      text.remove_prefix(wrote);
    }
  }

  static void WriteToConsole(HANDLE handle, std::wstring_view text) {
    while (!text.empty()) {
      const std::size_t piece = platform::ConsolePieceLength(text);
      DWORD wrote = 0;
      if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(piece), &wrote, nullptr) || wrote == 0) FailWrite();
      text.remove_prefix(wrote);
    }
  }

  DWORD stream_;
  platform::ConsoleText console_;
};

}  // namespace

// A handle Windows gives the process is never one of its standard handles'
// places, so a stream left closed needs nothing opened in its stead. The C
// runtime's text mode would write each LF of the help, the messages and the
// plain lines as CR LF, and the fatal report's CR LF as CR CR LF.
int PrepareStandardStreams() {
  for (std::FILE* stream : {stdout, stderr}) {
    // Below 0 where the process has no such stream: nothing to set there.
    const int descriptor = _fileno(stream);
    if (descriptor >= 0 && _setmode(descriptor, _O_BINARY) == -1) return -1;
  }
  return 0;
}

std::unique_ptr<TextOutput> StandardStreamOutput(StandardStream stream) {
  return std::make_unique<HandleOutput>(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace platform
