#pragma once
// Text output gathered and sent in large pieces (standard output or error):
// each system says only how a piece is written completely.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/text_output.h"

namespace platform {

class GatheredOutput : public TextOutput {
 public:
  void Write(std::string_view text) override;
  void Flush() override;

 protected:
  static constexpr std::size_t kGathered = 64 * 1024;
  // Writes all of `text`; a failure throws OutputFailure.
  virtual void WriteCompletely(std::string_view text) = 0;
  // What is gathered, sent where the output ends anyway (by the
  // destructor of the class that writes it: the write is its own).
  void FlushAtEnd() noexcept;

 private:
  std::string pending_;
};

}  // namespace platform
