#pragma once
// The buffers of a record file that no other process may change while it is
// open (exclusive sharing): reads come from a window read ahead, writes of
// consecutive records are gathered into one run written at once. A pass over
// a large player file thus costs a few large reads and writes instead of one
// system call per record.
#include <cstdint>
#include <span>
#include <sys/types.h>
#include <vector>

#include "platform/system_calls.h"

namespace platform {

class RecordBuffers {
 public:
  static constexpr std::size_t kSize = 256 * 1024;

  // Bytes at `offset`; past the end of the file they read as zero. 0, or -1
  // with errno.
  int Read(SystemCalls& calls, int fd, off_t offset, std::span<std::uint8_t> buffer);
  // 0, or -1 with errno (from writing out an earlier run).
  int Write(SystemCalls& calls, int fd, off_t offset, std::span<const std::uint8_t> bytes);
  // Writes out the gathered run; 0, or -1 with errno (the run is kept).
  int Flush(SystemCalls& calls, int fd);
  // Drops the window and the run (the file was cut).
  void Forget();
  // The end of the gathered run (0 when there is none): the file is at least this long.
  off_t RunEnd() const { return run_.empty() ? 0 : run_offset_ + static_cast<off_t>(run_.size()); }

 private:
  std::vector<std::uint8_t> window_;
  off_t window_offset_ = 0;
  std::vector<std::uint8_t> run_;
  off_t run_offset_ = 0;
};

}  // namespace platform
