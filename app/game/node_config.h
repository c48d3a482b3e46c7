#pragma once
// The node configuration files, node<N>.cfg in the game directory, that the
// game running on a BBS node reads: written by the node setup, found in any
// case of the name and read under a read lock as a game node reads them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_services.h"

namespace app::game {

// The four answers in the order of the file's lines.
struct NodeAnswers {
  std::string drop_file_path;  // including the drop file's name
  std::string bbs_name;
  std::string sysop_first_name;
  std::string sysop_last_name;
};

// The answers as the file's lines hold them, first to last.
inline constexpr std::string NodeAnswers::*kAnswerLines[] = {
    &NodeAnswers::drop_file_path, &NodeAnswers::bbs_name, &NodeAnswers::sysop_first_name,
    &NodeAnswers::sysop_last_name};

// "node" + the number without a leading blank + ".cfg": node3.cfg, node0.cfg.
std::string NodeConfigName(std::int16_t node);

// The text without its trailing spaces; leading ones stay.
std::string WithoutTrailingSpaces(std::string_view text);

// Replaces node<N>.cfg with the four answers, each without trailing spaces,
// one per CR LF line. The file is held exclusively while it is written, so a
// node that has it open makes this the fatal "Permission denied".
void WriteNodeConfig(platform::FileServices& files, std::int16_t node, const NodeAnswers& answers);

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

}  // namespace app::game
