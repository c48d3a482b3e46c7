#pragma once
// Text output to an open descriptor (standard output or error): gathered and
// written in large pieces.
#include <string_view>

#include "platform/core/gathered_output.h"

namespace platform {

class DescriptorOutput : public GatheredOutput {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}
  ~DescriptorOutput() override { FlushAtEnd(); }
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

 private:
  void WriteCompletely(std::string_view text) override;
  int fd_;
};

}  // namespace platform
