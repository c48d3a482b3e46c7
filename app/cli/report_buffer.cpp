/*
 * Copies text in behind `size_`; growing may invalidate earlier End() pointers.
 */
#include "app/cli/report_buffer.h"

#include <cstring>

namespace app::cli {

void ReportBuffer::Append(std::string_view text) {
  // Growing leaves at least `piece` bytes free behind the new text.
  if (text.size() > text_.size() - size_) text_.resize(size_ + text.size() + (text_.size() - capacity_));
  std::memcpy(text_.data() + size_, text.data(), text.size());
  size_ += text.size();
}

}  // namespace app::cli
