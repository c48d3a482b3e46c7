#pragma once
// UTF-8, the host's text, and UTF-16, Windows' own; and the host's form of
// a name on disk, which a UTF-16 name that is no text still has.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing where `text` is not valid UTF-8: no name on disk could be meant.
std::optional<std::wstring> WideFromUtf8(std::string_view text);
// Nothing where `text` holds a lone surrogate, which has no UTF-8 form.
std::optional<std::string> Utf8FromWide(std::wstring_view text);

// A name or path on disk as the host holds it: its UTF-8, where an unpaired
// surrogate (which a Windows name may hold, and no text) is the three bytes
// UTF-8 would give its code point, ED A0 80 to ED BF BF (the form known as
// WTF-8). Every UTF-16 name has one host form, and WideFromHostName gives
// the name back.
std::string HostNameFromWide(std::wstring_view name);
// UTF-8, with unpaired surrogates as HostNameFromWide writes them. Nothing
// for any other bytes, and for a pair of surrogates written as two halves:
// a pair is one character, whose host form is its four UTF-8 bytes, so that
// no two host forms name the same file.
std::optional<std::wstring> WideFromHostName(std::string_view name);

}  // namespace platform
