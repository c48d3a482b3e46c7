/*
 * Finds the node files of the game directory by name and reads one as a list of lines, from which
 * the four answers are taken by position. Reading is bounded by kLargestNodeFile, and a larger
 * file is only marked; ReadNodeFileForAnswers turns that mark into a failure.
 */
#include "app/cli/node_files.h"

#include <algorithm>

#include "app/cli/command_failure.h"
#include "app/cli/exit_status.h"
#include "app/cli/numbered_names.h"

namespace app::cli {

std::optional<std::int16_t> NodeOfFileName(std::string_view name) {
  const std::optional<long> node = NumberInName(name, "node", ".cfg");
  if (!node || *node < 0) return std::nullopt;  // the node setup writes no other
  return static_cast<std::int16_t>(*node);
}

std::vector<NodeFileName> FindNodeFiles(platform::FileServices& files) {
  std::vector<NodeFileName> found;
  for (const platform::DirectoryEntry& entry : files.List(".")) {
    if (const std::optional<std::int16_t> node = NodeOfFileName(entry.name)) found.push_back({*node, entry.name});
  }
  // Stable, so names that give the same node, differing only in case, stay in the order the
  // directory listed them.
  std::stable_sort(found.begin(), found.end(), [](const NodeFileName& a, const NodeFileName& b) { return a.node < b.node; });
  return found;
}

NodeAnswers NodeFile::Answers() const {
  NodeAnswers answers;
  // Stops at the shorter of the two: lines after the fourth are ignored, and missing ones leave
  // their answer empty.
  for (std::size_t i = 0; i < std::size(kNodeFields) && i < lines.size(); ++i) answers.*kNodeFields[i].value = lines[i];
  return answers;
}

NodeFile ReadNodeFile(platform::FileServices& files, std::string_view name) {
  NodeFile file;
  const int number = files.FreeFile();
  files.Open(name, number, platform::FileMode::kInput, platform::Sharing::kOrdinary);
  file.bytes = files.Length(number);
  file.too_large = file.bytes > kLargestNodeFile;
  // Bounded also where the file grows while it is read.
  for (std::int64_t read = 0; !file.too_large && read <= kLargestNodeFile && !files.AtEnd(number);) {
    file.lines.push_back(files.ReadLine(number));
    // The 1 stands for the line end, so empty lines count towards the limit as well and cannot
    // keep the loop going.
    read += static_cast<std::int64_t>(file.lines.back().size()) + 1;
  }
  files.Close(number);
  return file;
}

NodeFile ReadNodeFileForAnswers(platform::FileServices& files, std::string_view name) {
  NodeFile file = Concerning(name, [&] { return ReadNodeFile(files, name); });
  if (file.too_large) {
    throw CommandFailure(std::string(name), "Not a node file (" + std::to_string(file.bytes) + " bytes)", kExitFailure);
  }
  return file;
}

}  // namespace app::cli
