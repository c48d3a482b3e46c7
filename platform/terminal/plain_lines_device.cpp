#include "platform/terminal/plain_lines_device.h"

#include "platform/core/fatal_error.h"
#include "platform/terminal/system_terminal.h"

namespace platform {

PlainLinesDevice::~PlainLinesDevice() {
  // A last text without its line end still ends a line in the mail.
  if (line_open_) std::fputc('\n', out_);
  std::fflush(out_);
}

std::string PlainLinesOf(std::string_view text, bool line_end, GlyphEncoding encoding) {
  std::string out;
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    switch (code) {
      case 9: out += '\t'; break;
      case 10: case 13: out += '\n'; break;
      // Bell, cursor moves and clearing have no place in plain lines.
      case 7: case 11: case 12: case 28: case 29: case 30: case 31: break;
      default: AppendGlyph(out, code, encoding);
    }
  }
  if (line_end) out += '\n';
  return out;
}

void PlainLinesDevice::Echo(std::string_view text, bool line_end) {
  const std::string out = PlainLinesOf(text, line_end);
  if (!out.empty()) line_open_ = out.back() != '\n';
  std::fwrite(out.data(), 1, out.size(), out_);
  if (line_end) std::fflush(out_);
}

void PlainLinesDevice::WaitForKeys(std::deque<Key>&, std::optional<TimePoint> deadline) {
  std::fflush(out_);
  if (!deadline) throw ProgramEnd{1};
  SleepToDeadline(clock_, *deadline);
}

TimePoint PlainLinesDevice::Now() { return clock_.Now(); }

CivilDate PlainLinesDevice::Today() { return LocalToday(); }

}  // namespace platform
