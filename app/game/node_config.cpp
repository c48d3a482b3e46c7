/*
 * Builds, recognises, writes and reads the node<N>.cfg files. NodeConfigName and NodeOfFileName
 * are opposite directions of one naming rule, and FindNodeFiles applies the second to a directory
 * listing. Writing and reading both follow kAnswerLines, so that array alone ties an answer to its
 * line.
 */
#include "app/game/node_config.h"

#include <algorithm>

#include "app/game/numbered_names.h"
#include "platform/core/fatal_error.h"
#include "platform/core/number_text.h"
#include "platform/files/game_file_system.h"

namespace app::game {

std::string NodeConfigName(std::int16_t node) { return "node" + platform::IntegerToTrimmedText(node) + ".cfg"; }

std::string WithoutTrailingSpaces(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

void WriteNodeConfig(platform::FileServices& files, std::int16_t node, const NodeAnswers& answers) {
  platform::RefuseUnsafeFileSystem(files);
  const int number = files.FreeFile();
  files.Open(NodeConfigName(node), number, platform::FileMode::kOutput, platform::Sharing::kExclusive);
  for (std::string NodeAnswers::*line : kAnswerLines) files.WriteLine(number, WithoutTrailingSpaces(answers.*line));
  try {
    files.Close(number);
  } catch (platform::FatalError& failure) {
    // Only the directory's flush after the rename failed: the file is in place.
    if (!files.IsOpen(number)) failure.SetAlreadyDone(NodeConfigName(node) + " is written");
    throw;
  }
}

std::optional<std::int16_t> NodeOfFileName(std::string_view name) {
  const std::optional<long> node = NumberInName(name, "node", ".cfg");
  if (!node || *node < 0) return std::nullopt;  // the node setup writes no other
  // The cast loses nothing: NumberInName has already refused anything above 32767.
  return static_cast<std::int16_t>(*node);
}

std::vector<NodeFileName> FindNodeFiles(platform::FileServices& files) {
  std::vector<NodeFileName> found;
  for (const platform::DirectoryEntry& entry : files.List(".")) {
    if (const std::optional<std::int16_t> node = NodeOfFileName(entry.name)) found.push_back({*node, entry.name});
  }
  // Names that differ only in case, such as node3.cfg and NODE3.CFG, give equal numbers; the
  // stable sort leaves them in listing order.
  std::stable_sort(found.begin(), found.end(), [](const NodeFileName& a, const NodeFileName& b) { return a.node < b.node; });
  return found;
}

NodeAnswers NodeFile::Answers() const {
  NodeAnswers answers;
  // Stops at the shorter of the two, so lines after the fourth are ignored and absent ones leave
  // their answers empty.
  for (std::size_t i = 0; i < std::size(kAnswerLines) && i < lines.size(); ++i) answers.*kAnswerLines[i] = lines[i];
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
    // The extra 1 stands for the line end, so empty lines also use up the limit and a file of
    // nothing else still ends the loop.
    read += static_cast<std::int64_t>(file.lines.back().size()) + 1;
  }
  files.Close(number);
  return file;
}

}  // namespace app::game
