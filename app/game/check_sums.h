#pragma once
// The SHA256SUMS file at the top of a backup folder, in the form
// `sha256sum -c` reads: one line per file, 64 lower-case hex digits, two
// spaces, the file's path relative to the folder, a line feed. Only the
// game's own files may be listed: player.dat, node<N>.cfg, DATA/<name> and
// MAIL/<name>, with '/' between the folder and the name on every system.
#include <string>
#include <string_view>
#include <vector>

namespace app::game {

inline constexpr const char* kCheckSumsName = "SHA256SUMS";

struct ListedFile {
  std::string digest;  // 64 lower-case hex digits
  std::string path;    // "player.dat", "node3.cfg", "DATA/umn.dat", "MAIL/m3.dat"
};

// A path as the game's names compare, whatever their case: A-Z as a-z.
std::string FoldedPath(std::string_view path);

// The files SHA256SUMS lists, in its order. A line not of the form, a path
// that is not one of the game's files (absolute, "..", a backslash, a
// control character, a hidden name, a sub-folder), a file listed twice (in
// any case) or a list of no file at all is the FatalError "SHA256SUMS line
// <n>: <why>" (or "SHA256SUMS: lists no file"), so that nothing is restored
// from a list that a person or a fault has changed.
std::vector<ListedFile> ParseCheckSums(std::string_view text);

}  // namespace app::game
