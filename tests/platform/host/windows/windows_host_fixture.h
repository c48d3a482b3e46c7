/*
 * Gives each host test a directory of its own on the real disk and two ways into it. SetUp creates
 * the directory and has host_ hold it; OpenFile then goes through the host relative to directory_,
 * while MakeFile, Contents, Exists and NodeOpen call Win32 directly on the path. Comparing the two
 * sides is how the tests judge the host. TearDown closes the held directory first and then deletes
 * the tree.
 */
#pragma once
// A fresh directory under the user's temporary folder, held by a WindowsHost,
// and the plain Win32 calls a test uses to stand in for a game node or to
// look at the disk behind the host's back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/windows/host_path.h"
#include "platform/host/windows/wide_text.h"
#include "platform/host/windows/windows_host.h"

namespace windows_host_test {

// A handle closed at the end of the scope: another program's open, say.
class Win32Handle {
 public:
  explicit Win32Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Win32Handle() {
    // INVALID_HANDLE_VALUE is what CreateFileW returns on failure, so a failed open can be wrapped
    // and is not closed.
    if (Valid()) ::CloseHandle(handle_);
  }
  // A copy would close the same handle twice.
  Win32Handle(const Win32Handle&) = delete;
  Win32Handle& operator=(const Win32Handle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Works depth first, because RemoveDirectoryW only removes an empty directory. Errors are ignored,
// so a file that is still held simply stays behind.
inline void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // In a do-while loop, continue goes to the condition, so the search still advances.
      if (name == L"." || name == L"..") continue;
      // The attributes are reset before deleting because DeleteFileW refuses a read-only file,
      // such as the one ReadOnlyIsTheFilesAttribute leaves.
      const std::wstring child = path + L"\\" + name;
      ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A directory that is a reparse point, such as a junction, is removed as a link and not
      // entered, since its contents lie elsewhere.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        RemoveTree(child);
      } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::RemoveDirectoryW(child.c_str());
      } else {
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

class WindowsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    // The counter separates the tests of one process, and the process id separates test programs
    // running at once.
    static int made = 0;
    const std::wstring leaf = L"configtool-host-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
    const std::optional<std::string> temp_host = platform::HostPathOf(temp);
    ASSERT_TRUE(temp_host.has_value());
    host_path_ = *temp_host + "/" + *platform::Utf8FromWide(leaf);
    path_ = *platform::Win32PathOf(host_path_);
    ASSERT_TRUE(::CreateDirectoryW(path_.c_str(), nullptr)) << ::GetLastError();
    std::string refused;
    const platform::host::Outcome held = host_.HoldDirectory(host_path_, directory_, refused);
    ASSERT_FALSE(held.Failed()) << held.system_code;
  }
  void TearDown() override {
    // The host's handle goes first, as an open handle can keep the directory from disappearing.
    host_.Close(directory_);
    RemoveTree(path_);
  }

  std::wstring PathOf(const std::string& name) const { return path_ + L"\\" + *platform::WideFromUtf8(name); }

  // The handle closes on return, so this open, which shares nothing, does not disturb the test. A
  // failed ASSERT here leaves only this helper, not the calling test.
  void MakeFile(const std::string& name, const std::string& bytes) const {
    Win32Handle file(::CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.Valid()) << ::GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }

  // The file's bytes as a plain read sees them; "<missing>" where the name is gone.
  std::string Contents(const std::string& name) const {
    Win32Handle file(::CreateFileW(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.Valid()) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? "<missing>" : "<error>";
    // At most 65,536 bytes are read; a longer file would come back cut.
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    return bytes;
  }

  bool Exists(const std::string& name) const { return ::GetFileAttributesW(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

  // Another program's open of `name`, as a game node would make it.
  HANDLE NodeOpen(const std::string& name, DWORD access, DWORD sharing) const {
    // Returns a raw handle that the caller has to close, usually by wrapping it in Win32Handle.
    return ::CreateFileW(PathOf(name).c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  platform::host::Outcome OpenFile(const std::string& name, platform::host::Access access,
                                   platform::host::Creation creation, platform::host::LockKind sharing,
                                   platform::host::Handle& file) {
    // The status is dropped; tests that need it call host_.Open themselves.
    platform::host::EntryStatus status;
    return host_.Open(directory_, name, access, creation, sharing, file, status);
  }

  platform::WindowsHost host_;
  platform::host::Handle directory_;
  std::string host_path_;  // "C:/users/.../Temp/configtool-host-..."
  std::wstring path_;      // its verbatim path
};

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace windows_host_test
