#pragma once
// UTF-8, the host's text for names, and UTF-16, Windows' own.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing where `text` is not valid UTF-8: no name on disk could be meant.
std::optional<std::wstring> WideFromUtf8(std::string_view text);
// Nothing where `text` holds a lone surrogate, which has no UTF-8 form.
std::optional<std::string> Utf8FromWide(std::wstring_view text);

}  // namespace platform
