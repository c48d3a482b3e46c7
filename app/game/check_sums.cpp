/*
 * Parses the text of a checksum list line by line into digest and path pairs, stopping at the
 * first line that breaks a rule. ParseCheckSums checks the line's form, hands its path to
 * WhyNotAGameFile, which answers with a reason or nullptr, and last looks for the folded path
 * among those already seen. Refuse turns a reason into a fatal error, so a caller gets the whole
 * list or none of it.
 */
#include "app/game/check_sums.h"

#include <algorithm>
#include <set>

#include "app/game/node_config.h"
#include "platform/files/dos_errors.h"

namespace app::game {
namespace {

constexpr std::size_t kDigestLength = 64;

bool IsDigest(std::string_view text) {
  return text.size() == kDigestLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool HoldsControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

// A name of a file directly inside DATA or MAIL, as the backup copies them:
// no separator, no "." or "..", not hidden.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.front() != '.';
}

// Why the path is none of the game's files, or nothing where it is one.
const char* WhyNotAGameFile(std::string_view path) {
  if (path.empty()) return "no path";
  if (path.front() == '/' || (path.size() > 1 && path[1] == ':')) return "an absolute path";
  if (path.find('\\') != std::string_view::npos) return "a backslash in the path";
  if (HoldsControlCharacter(path)) return "a control character in the path";
  // Two dots are refused anywhere in the path, so DATA/a..b fails too.
  if (path.find("..") != std::string_view::npos) return "\"..\" in the path";
  if (path == "player.dat" || NodeOfFileName(path)) return nullptr;
  for (std::string_view folder : {"DATA/", "MAIL/"}) {
    if (path.starts_with(folder)) return IsPlainName(path.substr(folder.size())) ? nullptr : "not a file of the game";
  }
  return "not a file of the game";
}

[[noreturn]] void Refuse(std::size_t line, const std::string& why) {
  platform::FailWithMessage(std::string(kCheckSumsName) + " line " + std::to_string(line) + ": " + why,
                            platform::dos_error::kInvalidFunction);
}

}  // namespace

std::string FoldedPath(std::string_view path) {
  std::string key(path);
  for (char& c : key) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::vector<ListedFile> ParseCheckSums(std::string_view text) {
  std::vector<ListedFile> listed;
  std::set<std::string> seen;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    // The last line needs its line feed as well, so a list cut off inside a line is refused.
    if (end == std::string_view::npos) Refuse(number, "no line feed at its end");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // The shortest line has 67 characters: 64 digits, two spaces and one of path. Testing the size
    // first keeps the later substr calls within the line.
    if (line.size() < kDigestLength + 3 || !IsDigest(line.substr(0, kDigestLength)) ||
        line.substr(kDigestLength, 2) != "  ") {
      Refuse(number, "not 64 lower-case hex digits, two spaces and a path");
    }
    const std::string_view path = line.substr(kDigestLength + 2);
    // Lines are cut at the line feed alone, so in a CR LF list the carriage return stays on the
    // path and is refused as a control character.
    if (const char* why = WhyNotAGameFile(path)) Refuse(number, why);
    if (!seen.insert(FoldedPath(path)).second) Refuse(number, "the file " + std::string(path) + " is listed twice");
    listed.push_back({std::string(line.substr(0, kDigestLength)), std::string(path)});
  }
  if (listed.empty()) {
    platform::FailWithMessage(std::string(kCheckSumsName) + ": lists no file", platform::dos_error::kInvalidFunction);
  }
  return listed;
}

}  // namespace app::game
