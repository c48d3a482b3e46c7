/*
 * Handles the reads and writes that the inline fast paths in the header cannot serve from memory.
 * A read refills the window, after the run is written out where the two ranges would meet; a write
 * drops an overlapped window, then patches, extends or replaces the run. A size of zero marks
 * either buffer empty while its memory stays allocated for reuse, and sizes change so that a
 * failed call leaves no wrong bytes to be served.
 */
#include "platform/files/record_buffers.h"

#include <algorithm>

namespace platform {
namespace {
constexpr std::int64_t kPageSize = 4096;
}  // namespace

host::Outcome RecordBuffers::ReadOutsideWindow(host::Host& host, host::Handle file, std::int64_t offset,
                                               std::span<std::uint8_t> buffer) {
  // A window is read from the disk: records written but still gathered in
  // its range go out first, or the window would hold their older bytes.
  const std::size_t span = std::max(kWindowSize, buffer.size());
  // Tested against the whole window, not just the record: a 100-byte read at 0 flushes a run that
  // starts at 200000, since the window reaches 262144.
  if (run_size_ != 0 && Overlap(offset, span, run_offset_, run_size_)) {
    if (const host::Outcome flushed = Flush(host, file); flushed.Failed()) return flushed;
  }
  std::size_t got = 0;
  if (buffer.size() > kWindowSize) {  // a record longer than the window is read as it is
    if (const host::Outcome read = host.ReadAt(file, offset, buffer, got); read.Failed()) return read;
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.end(), std::uint8_t{0});
    return {};
  }
  if (!window_) window_ = std::make_unique_for_overwrite<std::uint8_t[]>(kWindowSize);
  // Emptied first, because a failed read may have overwritten part of the old contents.
  window_size_ = 0;
  if (const host::Outcome read = host.ReadAt(file, offset, {window_.get(), kWindowSize}, got); read.Failed()) {
    return read;
  }
  window_offset_ = offset;
  window_size_ = got;
  // What the window lacks lies past the end of the file.
  const std::size_t available = std::min(buffer.size(), window_size_);
  if (available != 0) std::memcpy(buffer.data(), window_.get(), available);
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(available), buffer.end(), std::uint8_t{0});
  return {};
}

host::Outcome RecordBuffers::WriteOutsideRun(host::Host& host, host::Handle file, std::int64_t offset,
                                             std::span<const std::uint8_t> bytes) {
  if (Overlap(offset, bytes.size(), window_offset_, window_size_)) window_size_ = 0;
  // Rewrites bytes still in the run without growing it. A write that only partly overlaps falls
  // through to the flush below, so the older bytes reach the file before the newer ones.
  if (run_size_ != 0 && offset >= run_offset_ && offset + static_cast<std::int64_t>(bytes.size()) <= RunEnd()) {
    std::memcpy(run_.get() + (offset - run_offset_), bytes.data(), bytes.size());
    return {};
  }
  const bool follows = run_size_ != 0 && offset == RunEnd();
  if (follows && run_size_ + bytes.size() > kRunSize) {
    if (const host::Outcome written = WriteOutWholePages(host, file); written.Failed()) return written;
  }
  // Tested again because writing out whole pages may have made room; where it did, the run goes on
  // from its unaligned tail.
  if (!follows || run_size_ + bytes.size() > kRunSize) {
    if (const host::Outcome flushed = Flush(host, file); flushed.Failed()) return flushed;
    if (bytes.size() > kRunSize) return host.WriteAt(file, offset, bytes);
    run_offset_ = offset;
  }
  if (!run_) run_ = std::make_unique_for_overwrite<std::uint8_t[]>(kRunSize);
  std::memcpy(run_.get() + run_size_, bytes.data(), bytes.size());
  run_size_ += bytes.size();
  return {};
}

host::Outcome RecordBuffers::WriteOutWholePages(host::Host& host, host::Handle file) {
  // Rounds the file offset, not the length: a run of 524000 bytes at 1000 ends at 525000, so
  // 523288 bytes go out up to 524288 and 712 stay.
  const std::int64_t pages_end = RunEnd() / kPageSize * kPageSize;
  if (pages_end <= run_offset_) return {};
  const auto whole = static_cast<std::size_t>(pages_end - run_offset_);
  if (const host::Outcome written = host.WriteAt(file, run_offset_, {run_.get(), whole}); written.Failed()) {
    return written;
  }
  // Only a hint: where it fails, the flush that follows reports what is wrong.
  if (run_offset_ != unsent_end_) unsent_offset_ = run_offset_;  // not the next piece: start afresh
  unsent_end_ = pages_end;
  // Two full runs written from offset 0 reach 1048576 and are sent on together; a single one
  // waits.
  if (unsent_end_ - unsent_offset_ >= kWritebackSize) {
    host.StartWriteback(file, unsent_offset_, unsent_end_ - unsent_offset_);
    unsent_offset_ = unsent_end_;
  }
  // The ranges can overlap, so memcpy will not do: a run of 100 bytes at 4095 sends one byte and
  // moves 99 down by one.
  std::memmove(run_.get(), run_.get() + whole, run_size_ - whole);
  run_offset_ = pages_end;
  run_size_ -= whole;
  return {};
}

host::Outcome RecordBuffers::Flush(host::Host& host, host::Handle file) {
  if (run_size_ == 0) return {};
  if (const host::Outcome written = host.WriteAt(file, run_offset_, {run_.get(), run_size_}); written.Failed()) {
    return written;
  }
  run_size_ = 0;
  return {};
}

// Gathered records are discarded unwritten, so a caller that still needs them calls Flush first.
void RecordBuffers::Forget() {
  window_size_ = 0;
  run_size_ = 0;
}

}  // namespace platform
