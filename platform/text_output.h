#pragma once
// Where the command line's reports go: standard output or error, or a string
// in a test. Output to a descriptor is gathered and written in large pieces.
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A report that could not be written (standard output on a full disk, say).
class OutputFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view text) = 0;
  // Sends what is gathered; a failed write throws OutputFailure.
  virtual void Flush() {}
};

class DescriptorOutput : public TextOutput {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;
  void Write(std::string_view text) override;
  void Flush() override;

 private:
  static constexpr std::size_t kGathered = 64 * 1024;
  void WriteCompletely(std::string_view text);
  int fd_;
  std::string pending_;
};

class StringOutput : public TextOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace platform
