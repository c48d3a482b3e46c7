#pragma once
// Text output to an open descriptor (standard output or error): gathered and
// written in large pieces.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/text_output.h"

namespace platform {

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

}  // namespace platform
