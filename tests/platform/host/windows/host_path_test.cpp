// Host paths on Windows: drive letters and shares, "/" between names, and
// the verbatim form every call is given.
#include "platform/host/windows/host_path.h"

#include <gtest/gtest.h>

namespace {

using platform::HostPathOf;
using platform::IsPlainName;
using platform::SplitHostPath;
using platform::Win32PathOf;

TEST(WindowsHostPath, DrivesAndSharesInVerbatimForm) {
  struct Case {
    const char* host_path;
    const wchar_t* win32;
  };
  const Case cases[] = {
      {"C:/GAME/DATA", L"\\\\?\\C:\\GAME\\DATA"},
      {"c:/game", L"\\\\?\\C:\\game"},
      {"C:/", L"\\\\?\\C:\\"},
      {"C:", L"\\\\?\\C:\\"},
      {"D:\\BBS\\GAME", L"\\\\?\\D:\\BBS\\GAME"},
      {"C:/GAME/./DATA/../MAIL//", L"\\\\?\\C:\\GAME\\MAIL"},
      {"C:/../GAME", L"\\\\?\\C:\\GAME"},  // ".." stops at the root
      {"//server/share/GAME", L"\\\\?\\UNC\\server\\share\\GAME"},
      {"//server/share", L"\\\\?\\UNC\\server\\share\\"},
      {"C:/GAME/CON", L"\\\\?\\C:\\GAME\\CON"},  // a name, not the console
      {"C:/spiel/\xC3\xBC" "ber", L"\\\\?\\C:\\spiel\\\u00FCber"},
  };
  for (const Case& c : cases) {
    const std::optional<std::wstring> win32 = Win32PathOf(c.host_path);
    ASSERT_TRUE(win32.has_value()) << c.host_path;
    EXPECT_EQ(*win32, c.win32) << c.host_path;
  }
}

TEST(WindowsHostPath, RefusesWhatNamesNoPlace) {
  const char* refused[] = {
      "GAME/DATA",           // relative
      "/GAME",               // no drive
      "C:GAME",              // relative to the drive's own directory
      "//server",            // no share
      "C:/GAME/player.dat:stream",  // a stream of a file
      "C:/GAME/*.dat",
      "C:/GAME/\xFF",  // no UTF-8
  };
  for (const char* path : refused) EXPECT_FALSE(Win32PathOf(path).has_value()) << path;
}

TEST(WindowsHostPath, PlainNames) {
  EXPECT_TRUE(IsPlainName("player.dat"));
  EXPECT_TRUE(IsPlainName(".maint.123-1.new"));
  EXPECT_TRUE(IsPlainName("name with spaces"));
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "a:b", "a?", "a*", "a|b", "a\"b", "a<b", "a>b", "a\tb"}) {
    EXPECT_FALSE(IsPlainName(name)) << name;
  }
}

TEST(WindowsHostPath, WindowsPathsBackAsHostPaths) {
  struct Case {
    const wchar_t* win32;
    const char* host_path;
  };
  const Case cases[] = {
      {L"\\\\?\\C:\\GAME\\DATA", "C:/GAME/DATA"},
      {L"C:\\GAME\\", "C:/GAME"},
      {L"C:\\", "C:/"},
      {L"\\\\?\\C:\\", "C:/"},
      {L"\\\\?\\UNC\\server\\share\\GAME", "//server/share/GAME"},
      {L"\\\\server\\share\\GAME", "//server/share/GAME"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> host = HostPathOf(c.win32);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(*host, c.host_path);
  }
  const wchar_t lone_surrogate[] = {L'C', L':', L'\\', 0xD800, 0};
  EXPECT_FALSE(HostPathOf(lone_surrogate).has_value());
}

TEST(WindowsHostPath, SplitKeepsTheRootApart) {
  const std::optional<platform::SplitPath> share = SplitHostPath("//srv/bbs/GAME/DATA");
  ASSERT_TRUE(share.has_value());
  EXPECT_EQ(share->root, "//srv/bbs/");
  EXPECT_EQ(share->names, (std::vector<std::string>{"GAME", "DATA"}));
  EXPECT_EQ(platform::JoinHostPath(*share, 1), "//srv/bbs/GAME");
  EXPECT_EQ(platform::JoinHostPath(*share, 0), "//srv/bbs/");
}

}  // namespace
