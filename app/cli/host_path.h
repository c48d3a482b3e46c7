#pragma once
// Paths the sysop gives on the command line (-C DIR, backup DIR) as the host
// paths the file services start from: relative ones from the directory the
// command was started in, "." and ".." taken lexically as a shell's cd takes
// them. Links on the way are judged by the file services, not followed here.
#include <string>
#include <string_view>

namespace app::cli {

std::string HostPathFrom(const std::string& start_directory, std::string_view path);

}  // namespace app::cli
