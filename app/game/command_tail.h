#pragma once
// The command line as ConfigTool reads it: the tail the way DOS handed it
// over (the arguments joined with spaces), and the switches that only print
// something and end (the DOS and GNU habits for help, and the version).
#include <string>
#include <string_view>

namespace app::game {

std::string CommandTail(int argc, const char* const* argv);

// The tail with leading blanks skipped and a-z upper-cased, compared with "/M".
bool IsMaintenanceSwitch(std::string_view command_tail);

enum class InformationSwitch { kNone, kHelp, kVersion };

// "/?", "-h" or "--help"; "--version"; surrounding blanks allowed.
InformationSwitch InformationSwitchOf(std::string_view command_tail);

}  // namespace app::game
