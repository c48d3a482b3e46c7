/*
 * Reads a node file for its answers and turns a file over the size limit into a failure that
 * states its size in bytes.
 */
#include "app/cli/node_fields.h"

#include "app/cli/command_failure.h"
#include "app/game/exit_status.h"

namespace app::cli {

game::NodeFile ReadNodeFileForAnswers(platform::FileServices& files, std::string_view name) {
  game::NodeFile file = Concerning(name, [&] { return game::ReadNodeFile(files, name); });
  if (file.too_large) {
    throw CommandFailure(std::string(name), "Not a node file (" + std::to_string(file.bytes) + " bytes)",
                         game::kExitFailure);
  }
  return file;
}

}  // namespace app::cli
