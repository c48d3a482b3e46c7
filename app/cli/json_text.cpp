/*
 * Dumps a value on one line, and copies the text a second time only where it holds a DEL, which
 * grows from one byte to six.
 */
#include "app/cli/json_text.h"

namespace app::cli {

std::string JsonText(const nlohmann::ordered_json& value) {
  const std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (text.find('\x7f') == std::string::npos) return text;
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\x7f') escaped += "\\u007f";  // never part of a longer UTF-8 sequence
    else escaped += c;
  }
  return escaped;
}

}  // namespace app::cli
