#pragma once
// The node configuration files as the command line finds and reads them:
// node<N>.cfg in the game directory, in any case of the name, read under a
// read lock as a game node reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/node_setup.h"
#include "platform/files/file_services.h"

namespace app::cli {

// The node a file name is for: "node" + the number as NodeConfigName writes
// it + ".cfg", in any case; nothing for other names (node03.cfg among them).
std::optional<std::int16_t> NodeOfFileName(std::string_view host_name);

struct NodeFileName {
  std::int16_t node;
  std::string name;  // as it is on disk
};
// The node files of the game directory, node ascending.
std::vector<NodeFileName> FindNodeFiles(platform::FileServices& files);

// A node file larger than this is none: it is not read.
inline constexpr std::int64_t kLargestNodeFile = 64 * 1024;

struct NodeFile {
  std::vector<std::string> lines;  // code page 437, without their line ends
  std::int64_t bytes = 0;
  bool too_large = false;          // then no line is read
  // The four answers from the first four lines ("" for a line that is missing).
  NodeAnswers Answers() const;
};

// Reads the file (FatalError where it cannot be read).
NodeFile ReadNodeFile(platform::FileServices& files, std::string_view name);
// The same for a command that shows the answers: a failure, and a file too
// large to be a node file too, is the CommandFailure about it.
NodeFile ReadNodeFileForAnswers(platform::FileServices& files, std::string_view name);

// The four values with their labels, in the order of the file's lines.
struct NodeField {
  const char* label;      // "Drop file"
  const char* json_name;  // "drop_file"
  std::string NodeAnswers::*value;
};
inline constexpr NodeField kNodeFields[] = {
    {"Drop file", "drop_file", &NodeAnswers::drop_file_path},
    {"BBS name", "bbs_name", &NodeAnswers::bbs_name},
    {"Sysop first name", "sysop_first", &NodeAnswers::sysop_first_name},
    {"Sysop last name", "sysop_last", &NodeAnswers::sysop_last_name},
};

}  // namespace app::cli
