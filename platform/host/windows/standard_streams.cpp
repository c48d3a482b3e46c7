// The standard streams on Windows: handles, written with WriteFile (bytes as
// they are, also to a console, which shows them in its output code page).
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host/standard_streams.h"

namespace platform {
namespace {

class HandleOutput : public TextOutput {
 public:
  explicit HandleOutput(DWORD stream) : stream_(stream) {}
  ~HandleOutput() override {
    try {
      Flush();
    } catch (...) {
      // Ending anyway; whoever reads the output sees it cut short.
    }
  }
  HandleOutput(const HandleOutput&) = delete;
  HandleOutput& operator=(const HandleOutput&) = delete;

  void Write(std::string_view text) override {
    if (pending_.size() + text.size() < kGathered) {
      pending_.append(text);
      return;
    }
    Flush();
    if (text.size() >= kGathered) WriteCompletely(text);
    else pending_.append(text);
  }

  void Flush() override {
    const std::string pending = std::move(pending_);
    pending_.clear();
    WriteCompletely(pending);
  }

 private:
  static constexpr std::size_t kGathered = 64 * 1024;

  void WriteCompletely(std::string_view text) {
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
  std::string pending_;
};

}  // namespace

// A handle Windows gives the process is never one of its standard handles'
// places, so a stream left closed needs nothing opened in its stead.
int OpenClosedStandardStreams() { return 0; }

std::unique_ptr<TextOutput> StandardStreamOutput(StandardStream stream) {
  return std::make_unique<HandleOutput>(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace platform
