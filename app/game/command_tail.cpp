/*
 * Joins the program's arguments into one string and tests such a string for the few switches that
 * must stand alone in it.
 */
#include "app/game/command_tail.h"

namespace app::game {

bool IsMaintenanceSwitch(std::string_view tail) {
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  tail.remove_prefix(start);
  // Only leading blanks were dropped, so "/M " with a blank after it does not match.
  if (tail.size() != 2 || tail[0] != '/') return false;
  return tail[1] == 'M' || tail[1] == 'm';
}

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

InformationSwitch InformationSwitchOf(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return InformationSwitch::kNone;
  // For "  -h " start is 2 and the last non-blank is 3, giving length 2.
  tail = tail.substr(start, tail.find_last_not_of(' ') + 1 - start);
  if (tail == "/?" || tail == "-h" || tail == "--help") return InformationSwitch::kHelp;
  if (tail == "--version") return InformationSwitch::kVersion;
  return InformationSwitch::kNone;
}

}  // namespace app::game
