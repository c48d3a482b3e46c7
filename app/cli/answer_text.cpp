/*
 * Turns one command line argument into the bytes of a stored answer, or throws a UsageError that
 * begins with the option's name. UTF-8 is converted character by character; an argument in another
 * encoding is taken over byte for byte. Both then pass the same checks on control characters,
 * trailing spaces, emptiness and length.
 */
#include "app/cli/answer_text.h"

#include "app/cli/command_failure.h"
#include "app/cli/shown_text.h"
#include "app/game/node_config.h"
#include "platform/core/code_page_437.h"

namespace app::cli {
namespace {

[[noreturn]] void Refuse(std::string_view option, const std::string& why) {
  throw UsageError(std::string(option) + ": " + why);
}

std::string Cp437OfUtf8(std::string_view option, std::string_view text) {
  std::string cp437;
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = platform::DecodeUtf8(text, i, code);
    if (length == 0) Refuse(option, "not text in the locale's encoding (UTF-8)");
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) Refuse(option, "control characters are not allowed");
    const std::optional<std::uint8_t> byte = platform::UnicodeToCp437(code);
    if (!byte) Refuse(option, "\"" + ShownFileName(text.substr(i, length)) + "\" has no code page 437 form");
    cp437 += static_cast<char>(*byte);
    i += length;
  }
  return cp437;
}

}  // namespace

std::string AnswerOfArgument(std::string_view option, std::string_view argument, platform::GlyphEncoding locale) {
  const std::string cp437 = locale == platform::GlyphEncoding::kUtf8 ? Cp437OfUtf8(option, argument) : std::string(argument);
  // The pictures code page 437 shows for the control codes are those codes
  // once stored, so they are refused like the codes themselves.
  if (HoldsControlCharacters(cp437)) Refuse(option, "control characters are not allowed");
  // Trimming comes before the two size checks: an argument of spaces alone counts as empty, and 60
  // characters followed by spaces still fit.
  std::string answer = game::WithoutTrailingSpaces(cp437);
  if (answer.empty()) Refuse(option, "an answer is needed");
  // One byte is one character here, so a two-byte UTF-8 letter counts once.
  if (answer.size() > kAnswerMaximum) Refuse(option, "at most " + std::to_string(kAnswerMaximum) + " characters");
  return answer;
}

}  // namespace app::cli
