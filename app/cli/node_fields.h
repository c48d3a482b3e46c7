#pragma once
// The node files as the commands show them: the four answers with their
// labels, and the file read for its answers.
#include <string>
#include <string_view>

#include "app/game/node_config.h"
#include "platform/files/file_services.h"

namespace app::cli {

// The four values with their labels, in the order of the file's lines.
struct NodeField {
  const char* label;      // "Drop file"
  const char* json_name;  // "drop_file"
  std::string game::NodeAnswers::*value;
};
inline constexpr NodeField kNodeFields[] = {
    {"Drop file", "drop_file", &game::NodeAnswers::drop_file_path},
    {"BBS name", "bbs_name", &game::NodeAnswers::bbs_name},
    {"Sysop first name", "sysop_first", &game::NodeAnswers::sysop_first_name},
    {"Sysop last name", "sysop_last", &game::NodeAnswers::sysop_last_name},
};

// node<N>.cfg read for the answers it holds: a failure, and a file too large
// to be a node file too, is the CommandFailure about it.
game::NodeFile ReadNodeFileForAnswers(platform::FileServices& files, std::string_view name);

}  // namespace app::cli
