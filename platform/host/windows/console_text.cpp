#include "platform/host/windows/console_text.h"

#include <windows.h>

namespace platform {
namespace {

// Some consoles refuse a single write much larger than this.
constexpr std::size_t kMostPerWrite = 8192;

// The bytes a UTF-8 sequence starting with `lead` has; 0 for a byte that
// starts none (a continuation, or no UTF-8 at all).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Where the last, unfinished character of `text` starts; its size where
// the text ends on a whole character (or on bytes that are no UTF-8, which
// no later byte could finish).
std::size_t UnfinishedFrom(std::string_view text) {
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation: its lead is further back
    const std::size_t length = SequenceLength(byte);
    return length > back ? size - back : size;
  }
  return size;
}

std::wstring Utf16Of(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace

std::wstring ConsoleText::Take(std::string_view utf8) {
  pending_.append(utf8);
  const std::size_t whole = UnfinishedFrom(pending_);
  std::wstring wide = Utf16Of(std::string_view(pending_).substr(0, whole));
  pending_.erase(0, whole);
  return wide;
}

std::wstring ConsoleText::Finish() {
  std::wstring wide = Utf16Of(pending_);
  pending_.clear();
  return wide;
}

std::size_t ConsolePieceLength(std::wstring_view text) {
  if (text.size() <= kMostPerWrite) return text.size();
  const wchar_t last = text[kMostPerWrite - 1];
  return last >= 0xD800 && last <= 0xDBFF ? kMostPerWrite - 1 : kMostPerWrite;
}

}  // namespace platform
