#pragma once
// An answer of the node setup given on the command line instead of typed in
// the dialog, held to the dialog's rules: the locale's text in code page 437,
// at most 60 characters, no control characters, trailing spaces trimmed, not
// empty. What the dialog would refuse or ask again is a usage error here.
#include <string>
#include <string_view>

#include "platform/core/glyph_encoding.h"

namespace app::cli {

inline constexpr std::size_t kAnswerMaximum = 60;  // the dialog's editor takes no more

// The answer as node<N>.cfg stores it; UsageError naming `option` otherwise.
std::string AnswerOfArgument(std::string_view option, std::string_view argument, platform::GlyphEncoding locale);

}  // namespace app::cli
