// The standard streams on Windows: handles, written with WriteFile (bytes as
// they are, also to a console, which shows them in its output code page); the
// C runtime's streams on the same handles in binary mode, bytes as they are too.
// The Windows C runtime's own headers: _setmode is in <io.h>, and its mode
// _O_BINARY in <fcntl.h> alone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/gathered_output.h"
#include "platform/host/standard_streams.h"

namespace platform {
namespace {

class HandleOutput : public GatheredOutput {
 public:
  explicit HandleOutput(DWORD stream) : stream_(stream) {}
  ~HandleOutput() override { FlushAtEnd(); }
  HandleOutput(const HandleOutput&) = delete;
  HandleOutput& operator=(const HandleOutput&) = delete;

 private:
  void WriteCompletely(std::string_view text) override {
    // Looked up at each write: the handle the process has now.
    const HANDLE handle = GetStdHandle(stream_);
    // A stream the caller left closed takes the text as the null device would.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
      const DWORD piece = text.size() > kGathered ? static_cast<DWORD>(kGathered) : static_cast<DWORD>(text.size());
      DWORD wrote = 0;
      if (!WriteFile(handle, text.data(), piece, &wrote, nullptr)) {
        throw OutputFailure("write failed (Windows error " + std::to_string(GetLastError()) + ")");
      }
      text.remove_prefix(wrote);
    }
  }

  DWORD stream_;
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
