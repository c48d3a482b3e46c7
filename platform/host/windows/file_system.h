#pragma once
// Which file system holds a directory, as Windows tells it: the file
// system's name, and for a network drive its protocol (SMB, NFS) and version.
#include <windows.h>

#include <string>

#include "platform/host/file_system.h"
#include "platform/host/host.h"

namespace platform {

// `directory` is a held directory's handle, `path` its verbatim path.
host::Outcome FileSystemOfDirectory(HANDLE directory, const std::wstring& path, host::FileSystemFacts& facts);

}  // namespace platform
