// Host paths on Windows: drive letters and shares, "/" between names, and
// the verbatim form every call is given; names that are no text (an unpaired
// surrogate) in their host form and back.
#include "platform/host/windows/host_path.h"
#include "platform/host/windows/wide_text.h"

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
      {"C:/GAME/a\xED\xA0\x80" "b", L"\\\\?\\C:\\GAME\\a\xD800" L"b"},  // an unpaired surrogate's host form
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
      "C:/GAME/\xED\xA0\xBD\xED\xB8\x80",  // a pair of surrogates as two halves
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
  for (const Case& c : cases) EXPECT_EQ(HostPathOf(c.win32), c.host_path);
  const wchar_t lone_surrogate[] = {L'C', L':', L'\\', 0xD800, 0};
  EXPECT_EQ(HostPathOf(lone_surrogate), "C:/\xED\xA0\x80");
}

// Every UTF-16 name has one host form, which gives the same name back; a
// surrogate stands alone as its three bytes, a pair as the character's four.
TEST(WindowsHostNames, EveryWideNameHasOneHostFormAndBack) {
  struct Case {
    std::wstring wide;
    std::string host;
  };
  const Case cases[] = {
      {L"player.dat", "player.dat"},
      {L"\u00FCber", "\xC3\xBC" "ber"},
      {std::wstring{L'a', wchar_t(0xD800), L'b'}, "a\xED\xA0\x80" "b"},                  // lone high
      {std::wstring{L'a', wchar_t(0xDFFF)}, "a\xED\xBF\xBF"},                         // lone low
      {std::wstring{wchar_t(0xDC00), wchar_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"},  // low, then high: no pair
      {std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},          // a pair: U+1F600
      {std::wstring{wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE00)}, "\xED\xA0\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::HostNameFromWide(c.wide), c.host);
    EXPECT_EQ(platform::WideFromHostName(c.host), c.wide);
  }
  // Bytes no name has as its host form.
  for (const char* refused : {"\xFF", "\xED\xA0", "\xED\xA0\xBD\xED\xB8\x80", "\xC0\x80"}) {
    EXPECT_FALSE(platform::WideFromHostName(refused).has_value()) << refused;
  }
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
