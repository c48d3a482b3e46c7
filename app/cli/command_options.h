#pragma once
// The options that several commands declare alike.
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/cli/command.h"

namespace app::cli {

inline void AddJsonOption(CLI::App& command, bool& json) {
  command.add_flag("--json", json, "one JSON document on standard output, texts in UTF-8");
}

// An option given with an empty text stays given: the command refuses it.
inline void AddTextOption(CLI::App& command, const char* name, std::optional<std::string>& value,
                          const char* description) {
  command.add_option_function<std::string>(name, [&value](const std::string& text) { value = text; }, description);
}

// A command whose one option is --json: a report, as text or one document.
class JsonReportCommand : public Command {
 public:
  void AddOptions(CLI::App& command) override { AddJsonOption(command, json_); }

 protected:
  bool json_ = false;
};

}  // namespace app::cli
