#pragma once
// A file's owner, group and permission bits as a sysop reads them.
#include <string>
#include <sys/stat.h>

namespace platform {

// "bbs:bbs 0660": the account and group names where the system knows them,
// else their numbers ("65534:65534 0755").
std::string OwnerAndModeText(const struct stat& status);

}  // namespace platform
