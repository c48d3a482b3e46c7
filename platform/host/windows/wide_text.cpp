/*
 * Converts between UTF-8 and UTF-16 in two ways. The text pair leaves the work to the system and
 * refuses whatever is not valid; the name pair works code by code, so that unpaired surrogates
 * survive the way out and back.
 */
#include "platform/host/windows/wide_text.h"

#include <windows.h>

#include "platform/core/code_page_437.h"

namespace platform {

std::optional<std::wstring> WideFromUtf8(std::string_view text) {
  // Answered here because the system call takes a length of 0 as an error.
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  // Measures only; the flag makes invalid bytes fail with 0 instead of being replaced. The second
  // call then fills exactly that many units.
  const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed);
  return wide;
}

std::optional<std::string> Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int needed =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

namespace {

bool IsHighSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(char32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// The three bytes ED A0 80 to ED BF BF at `at`: a surrogate's code point.
std::optional<char32_t> SurrogateAt(std::string_view text, std::size_t at) {
  if (text.size() - at < 3 || static_cast<unsigned char>(text[at]) != 0xED) return std::nullopt;
  const auto second = static_cast<unsigned char>(text[at + 1]), third = static_cast<unsigned char>(text[at + 2]);
  if (second < 0xA0 || second > 0xBF || (third & 0xC0) != 0x80) return std::nullopt;
  // ED A0 80 gives 0xD000 | 0x20 << 6 | 0 = 0xD800.
  return 0xD000 | (second & 0x3F) << 6 | (third & 0x3F);
}

}  // namespace

std::string HostNameFromWide(std::wstring_view name) {
  std::string host;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char32_t code = static_cast<char16_t>(name[i]);
    if (IsHighSurrogate(code) && i + 1 < name.size() && IsLowSurrogate(static_cast<char16_t>(name[i + 1]))) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low half is then skipped.
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(name[i + 1]) - 0xDC00);
      ++i;
    }
    AppendUtf8(host, code);
  }
  return host;
}

std::optional<std::wstring> WideFromHostName(std::string_view name) {
  std::wstring wide;
  bool after_high_surrogate = false;
  for (std::size_t i = 0; i < name.size();) {
    char32_t code = 0;
    if (const std::optional<char32_t> surrogate = SurrogateAt(name, i)) {
      // ED A0 BD ED B8 80 spells D83D DE00 in halves and is refused. A low half before a high one
      // is no pair and passes.
      if (after_high_surrogate && IsLowSurrogate(*surrogate)) return std::nullopt;
      after_high_surrogate = IsHighSurrogate(*surrogate);
      wide += static_cast<wchar_t>(*surrogate);
      i += 3;
      continue;
    }
    const std::size_t length = DecodeUtf8(name, i, code);
    if (length == 0) return std::nullopt;
    // An ordinary character in between parts two surrogates, so a later low one is unpaired again.
    after_high_surrogate = false;
    if (code >= 0x10000) {
      // The reverse of the sum above: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D
      // and lower ten DE00.
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
    i += length;
  }
  return wide;
}

}  // namespace platform
