#pragma once
// The system's own log, for the runs nobody watches: a line there reaches
// the sysop's log tools beside the game's cfgtool.log.
#include <string_view>

namespace platform {

// Sends one line, at the level of information, under the ident "configtool".
// POSIX: syslog(3), facility user, the process id with each line. Windows:
// nothing (the event log wants a registered source, which an unpacked zip
// has not). Never fails: a log that takes nothing loses the line.
void SendToSystemLog(std::string_view line);

}  // namespace platform
