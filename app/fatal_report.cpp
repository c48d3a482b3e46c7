#include "app/fatal_report.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "app/game/exit_status.h"

namespace app {
namespace {

// The modules whose failures the report places on a line of their own.
bool NamesLine(const std::string& module) { return module == "SYSTEM" || module == "CHKDISK"; }

// The place after " at address ": the module's and the message's own
// numbers, so that two different failures never read alike by accident.
std::uint16_t Fold(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

std::string ReportLine(const FatalError& error) {
  std::string module = error.Module();
  if (module.size() < 8) module.resize(8, ' ');
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(Fold(error.Module())),
                static_cast<unsigned>(Fold(error.Message())));
  return error.Message() + " in " + (NamesLine(error.Module()) ? "line 0 of " : "") + "module " + module +
         " at address " + address;
}

}  // namespace

std::string FatalReportText(const FatalError& error) {
  std::string text = "\r\n" + ReportLine(error) + "\r\n";
  if (!error.AlreadyDone().empty()) text += error.AlreadyDone() + "\r\n";
  return text;
}

int ReportFatalError(const FatalError& error, Console& console, FileServices& files) {
  return ReportFatalError(error, console, files, std::cout);
}

int ReportFatalError(const FatalError& error, Console& console, FileServices& files, std::ostream& standard_output) {
  // Standard output on the terminal is the screen: the report stands there at
  // the cursor. Only with the keyboard there too does it await a key.
  const bool on_screen = console.Device().ScreenIsStandardOutput();
  const bool interactive = on_screen && console.Device().Interactive();
  if (on_screen) {
    // On the screen CR LF is one line end.
    console.WriteLine();
    console.Write(ReportLine(error));
    console.WriteLine();
    if (!error.AlreadyDone().empty()) {
      console.Write(error.AlreadyDone());
      console.WriteLine();
    }
    console.Flush();
  } else {
    // What the run wrote before goes out first, then the report's own bytes.
    console.Flush();
    std::fflush(stdout);
    standard_output << FatalReportText(error);
    standard_output.flush();
  }
  files.CloseAll();
  if (interactive) {
    console.WriteLine();
    console.Write("Hit any key to return to system");
    try {
      while (!console.PollKey().empty()) {
        // keys typed before the report are not the answer
      }
      console.ReadKey();
    } catch (const FatalError&) {
      // a keyboard that fails now cannot make the run end any other way
    }
    console.WriteLine();
    console.Flush();
  }
  return game::ExitStatusFor(error);
}

}  // namespace app
