#include "platform/files/record_buffers.h"

#include <algorithm>

#include "platform/host/posix/complete_io.h"

namespace platform {
namespace {
constexpr std::int64_t kPageSize = 4096;
}  // namespace

int RecordBuffers::ReadOutsideWindow(SystemCalls& calls, int fd, std::int64_t offset, std::span<std::uint8_t> buffer) {
  // A window is read from the disk: records written but still gathered in
  // its range go out first, or the window would hold their older bytes.
  const std::size_t span = std::max(kWindowSize, buffer.size());
  if (run_size_ != 0 && Overlap(offset, span, run_offset_, run_size_) && Flush(calls, fd) != 0) return -1;
  if (buffer.size() > kWindowSize) {  // a record longer than the window is read as it is
    const ssize_t got = ReadCompletely(calls, fd, buffer.data(), buffer.size(), offset);
    if (got < 0) return -1;
    std::fill(buffer.begin() + got, buffer.end(), std::uint8_t{0});
    return 0;
  }
  if (!window_) window_ = std::make_unique_for_overwrite<std::uint8_t[]>(kWindowSize);
  window_size_ = 0;
  const ssize_t got = ReadCompletely(calls, fd, window_.get(), kWindowSize, offset);
  if (got < 0) return -1;
  window_offset_ = offset;
  window_size_ = static_cast<std::size_t>(got);
  // What the window lacks lies past the end of the file.
  const std::size_t available = std::min(buffer.size(), window_size_);
  if (available != 0) std::memcpy(buffer.data(), window_.get(), available);
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(available), buffer.end(), std::uint8_t{0});
  return 0;
}

int RecordBuffers::WriteOutsideRun(SystemCalls& calls, int fd, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (Overlap(offset, bytes.size(), window_offset_, window_size_)) window_size_ = 0;
  if (run_size_ != 0 && offset >= run_offset_ && offset + static_cast<std::int64_t>(bytes.size()) <= RunEnd()) {
    std::memcpy(run_.get() + (offset - run_offset_), bytes.data(), bytes.size());
    return 0;
  }
  const bool follows = run_size_ != 0 && offset == RunEnd();
  if (follows && run_size_ + bytes.size() > kRunSize && WriteOutWholePages(calls, fd) != 0) return -1;
  if (!follows || run_size_ + bytes.size() > kRunSize) {
    if (Flush(calls, fd) != 0) return -1;
    if (bytes.size() > kRunSize) return WriteCompletely(calls, fd, bytes.data(), bytes.size(), offset);
    run_offset_ = offset;
  }
  if (!run_) run_ = std::make_unique_for_overwrite<std::uint8_t[]>(kRunSize);
  std::memcpy(run_.get() + run_size_, bytes.data(), bytes.size());
  run_size_ += bytes.size();
  return 0;
}

int RecordBuffers::WriteOutWholePages(SystemCalls& calls, int fd) {
  const std::int64_t pages_end = RunEnd() / kPageSize * kPageSize;
  if (pages_end <= run_offset_) return 0;
  const auto whole = static_cast<std::size_t>(pages_end - run_offset_);
  if (WriteCompletely(calls, fd, run_.get(), whole, run_offset_) != 0) return -1;
  // Only a hint: where it fails, the fsync that follows reports what is wrong.
  if (run_offset_ != unsent_end_) unsent_offset_ = run_offset_;  // not the next piece: start afresh
  unsent_end_ = pages_end;
  if (unsent_end_ - unsent_offset_ >= kWritebackSize) {
    calls.StartWriteback(fd, unsent_offset_, unsent_end_ - unsent_offset_);
    unsent_offset_ = unsent_end_;
  }
  std::memmove(run_.get(), run_.get() + whole, run_size_ - whole);
  run_offset_ = pages_end;
  run_size_ -= whole;
  return 0;
}

int RecordBuffers::Flush(SystemCalls& calls, int fd) {
  if (run_size_ == 0) return 0;
  if (WriteCompletely(calls, fd, run_.get(), run_size_, run_offset_) != 0) return -1;
  run_size_ = 0;
  return 0;
}

void RecordBuffers::Forget() {
  window_size_ = 0;
  run_size_ = 0;
}

}  // namespace platform
