#pragma once
// The buffers of a record file that no other process may change while it is
// open (exclusive sharing): reads come from a window read ahead, writes of
// consecutive records are gathered into one run written at once. A pass over
// a large player file thus costs a few large reads and writes instead of one
// system call per record.
//
// The window and the run never hold the same bytes: a write over the window
// drops it, and a window is read only after the run in its range is written
// out. A file that is only written is never read.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "platform/host/host.h"

namespace platform {

class RecordBuffers {
 public:
  static constexpr std::size_t kWindowSize = 256 * 1024;
  static constexpr std::size_t kRunSize = 512 * 1024;
  // A file written from start to end is sent on to the disk a megabyte at a
  // time while the writing goes on, so that the final flush has little left
  // to wait for; smaller pieces cost the page cache more than they save.
  static constexpr std::int64_t kWritebackSize = 1024 * 1024;

  // Bytes at `offset`; past the end of the file they read as zero.
  host::Outcome Read(host::Host& host, host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer) {
    if (window_size_ != 0 && offset >= window_offset_ && offset + static_cast<std::int64_t>(buffer.size()) <= WindowEnd()) {
      std::memcpy(buffer.data(), window_.get() + (offset - window_offset_), buffer.size());
      return {};
    }
    return ReadOutsideWindow(host, file, offset, buffer);
  }
  // A failure comes from writing out an earlier run.
  host::Outcome Write(host::Host& host, host::Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes) {
    if (run_size_ != 0 && offset == RunEnd() && run_size_ + bytes.size() <= kRunSize &&
        !Overlap(offset, bytes.size(), window_offset_, window_size_)) {
      std::memcpy(run_.get() + run_size_, bytes.data(), bytes.size());
      run_size_ += bytes.size();
      return {};
    }
    return WriteOutsideRun(host, file, offset, bytes);
  }
  // Writes out the gathered run (kept where that fails).
  host::Outcome Flush(host::Host& host, host::Handle file);
  // Drops the window and the run (the file was cut).
  void Forget();
  // The end of the gathered run (0 when there is none): the file is at least this long.
  std::int64_t RunEnd() const { return run_size_ == 0 ? 0 : run_offset_ + static_cast<std::int64_t>(run_size_); }

 private:
  static bool Overlap(std::int64_t a, std::size_t a_size, std::int64_t b, std::size_t b_size) {
    return a < b + static_cast<std::int64_t>(b_size) && b < a + static_cast<std::int64_t>(a_size);
  }
  std::int64_t WindowEnd() const { return window_offset_ + static_cast<std::int64_t>(window_size_); }
  host::Outcome ReadOutsideWindow(host::Host& host, host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer);
  host::Outcome WriteOutsideRun(host::Host& host, host::Handle file, std::int64_t offset, std::span<const std::uint8_t> bytes);
  // A full run: the part up to the last page boundary goes out, the rest
  // stays, so that later runs start on a page.
  host::Outcome WriteOutWholePages(host::Host& host, host::Handle file);

  std::unique_ptr<std::uint8_t[]> window_;  // kWindowSize once read
  std::int64_t window_offset_ = 0;
  std::size_t window_size_ = 0;  // what the last read gave
  std::unique_ptr<std::uint8_t[]> run_;     // kRunSize once written
  std::int64_t run_offset_ = 0;
  std::size_t run_size_ = 0;
  // Written out one run after another but not yet sent on to the disk.
  std::int64_t unsent_offset_ = 0;
  std::int64_t unsent_end_ = 0;
};

}  // namespace platform
