/*
 * Keeps two byte ranges of one file in step: a window of bytes already read and a run of bytes not
 * yet written. A read writes the run out first where the two overlap, and a write drops a window
 * it touches, so neither path returns older bytes. Nothing here writes the last run by itself, so
 * the caller has to call Flush before it closes the descriptor.
 */
#include "platform/record_buffers.h"

#include <algorithm>
#include <cerrno>

#include "platform/complete_io.h"

namespace platform {
namespace {
// The ranges are half open: 0 to 128 and 128 to 256 only touch and do not overlap.
bool Overlap(off_t a, std::size_t a_size, off_t b, std::size_t b_size) {
  return a < b + static_cast<off_t>(b_size) && b < a + static_cast<off_t>(a_size);
}
}  // namespace

int RecordBuffers::Read(SystemCalls& calls, int fd, off_t offset, std::span<std::uint8_t> buffer) {
  if (!run_.empty() && Overlap(offset, buffer.size(), run_offset_, run_.size()) && Flush(calls, fd) != 0) return -1;
  const off_t window_end = window_offset_ + static_cast<off_t>(window_.size());
  const bool inside = offset >= window_offset_ && offset + static_cast<off_t>(buffer.size()) <= window_end;
  if (!inside) {
    // With 128-byte records, a read at 0 fetches 262144 bytes, and the next 2047 records in
    // sequence need no system call.
    window_.resize(std::max(kSize, buffer.size()));
    // The window is read from the disk: records written but still gathered in
    // its range go out first, or the window would hold their older bytes.
    if (!run_.empty() && Overlap(offset, window_.size(), run_offset_, run_.size()) && Flush(calls, fd) != 0) {
      window_.clear();
      return -1;
    }
    const ssize_t got = ReadCompletely(calls, fd, window_.data(), window_.size(), offset);
    if (got < 0) {
      window_.clear();
      return -1;
    }
    // Near the end of the file the window shrinks to what was there, so a later read beyond it
    // asks the disk again.
    window_.resize(static_cast<std::size_t>(got));
    window_offset_ = offset;
  }
  const std::size_t start = static_cast<std::size_t>(offset - window_offset_);
  const std::size_t available = std::min(buffer.size(), window_.size() - std::min(start, window_.size()));
  std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(std::min(start, window_.size())), available,
              buffer.begin());
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(available), buffer.end(), std::uint8_t{0});
  return 0;
}

int RecordBuffers::Write(SystemCalls& calls, int fd, off_t offset, std::span<const std::uint8_t> bytes) {
  if (Overlap(offset, bytes.size(), window_offset_, window_.size())) window_.clear();
  const bool follows = !run_.empty() && offset == RunEnd();
  const bool within = !run_.empty() && offset >= run_offset_ && offset + static_cast<off_t>(bytes.size()) <= RunEnd();
  if (within) {
    std::copy(bytes.begin(), bytes.end(), run_.begin() + (offset - run_offset_));
    return 0;
  }
  // A gap, a step back or a full run starts a new one. The old run goes out first, which keeps
  // overlapping writes in order; if that fails, the new bytes are not taken.
  if (!follows || run_.size() + bytes.size() > kSize) {
    if (Flush(calls, fd) != 0) return -1;
    run_offset_ = offset;
  }
  run_.insert(run_.end(), bytes.begin(), bytes.end());
  return 0;
}

int RecordBuffers::Flush(SystemCalls& calls, int fd) {
  if (run_.empty()) return 0;
  if (WriteCompletely(calls, fd, run_.data(), run_.size(), run_offset_) != 0) return -1;
  // Cleared only after success, so a failed flush can be repeated from the same offset.
  run_.clear();
  return 0;
}

void RecordBuffers::Forget() {
  window_.clear();
  run_.clear();
}

}  // namespace platform
