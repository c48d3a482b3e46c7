#pragma once
// The node setup dialog's pieces that tests reach: the node configuration
// file that the game running on a BBS node reads. NodeSetup itself is
// declared with the other actions (app/actions.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_services.h"

namespace app {

// The four answers in the order of the file's lines.
struct NodeAnswers {
  std::string drop_file_path;  // including the drop file's name
  std::string bbs_name;
  std::string sysop_first_name;
  std::string sysop_last_name;
};

// "node" + the number without a leading blank + ".cfg": node3.cfg, node0.cfg.
std::string NodeConfigName(std::int16_t node);

// The text without its trailing spaces; leading ones stay.
std::string WithoutTrailingSpaces(std::string_view text);

// Replaces node<N>.cfg with the four answers, each without trailing spaces,
// one per CR LF line. The file is held exclusively while it is written, so a
// node that has it open makes this the fatal "Permission denied".
void WriteNodeConfig(platform::FileServices& files, std::int16_t node, const NodeAnswers& answers);

}  // namespace app
