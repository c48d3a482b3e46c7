#pragma once
// A long report's text gathered in one block allocated once: the lines of a
// million records are written straight into it, without a string per line,
// and it goes out whole when full (a block this large passes the output's own
// gathering by).
#include <cstddef>
#include <string_view>
#include <vector>

namespace app::cli {

class ReportBuffer {
 public:
  // Full at `capacity` bytes; past that stays room for one more piece of at
  // most `piece` bytes, written at End().
  ReportBuffer(std::size_t capacity, std::size_t piece) : capacity_(capacity), text_(capacity + piece) {}

  // Where the next piece goes, with at least `piece` bytes free behind it
  // while not Full(); SetEnd(past it) takes it in.
  char* End() { return text_.data() + size_; }
  void SetEnd(const char* end) { size_ = static_cast<std::size_t>(end - text_.data()); }
  // Any text, the buffer growing where it would not fit.
  void Append(std::string_view text);

  bool Full() const { return size_ >= capacity_; }
  bool Empty() const { return size_ == 0; }
  std::string_view Text() const { return {text_.data(), size_}; }
  void Clear() { size_ = 0; }

 private:
  std::size_t capacity_;
  std::vector<char> text_;
  std::size_t size_ = 0;
};

}  // namespace app::cli
