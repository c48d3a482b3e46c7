#pragma once
// Where the command line's reports go: standard output or error (the host's
// StandardStreamOutput), or a string in a test.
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

class StringOutput : public TextOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace platform
