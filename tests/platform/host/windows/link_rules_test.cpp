// Which reparse points are links, and which links a walk follows.
#include <gtest/gtest.h>

#include "platform/host/windows/entry_status.h"
#include "platform/host/windows/link_trust.h"

namespace {

using platform::IsLinkReparse;
using platform::IsTrustedLink;
using platform::LinkOwner;

TEST(WindowsLinkRules, NameSurrogatesAreLinks) {
  struct Case {
    DWORD attributes;
    DWORD tag;
    bool link;
  };
  const Case cases[] = {
      {FILE_ATTRIBUTE_NORMAL, 0, false},
      {FILE_ATTRIBUTE_DIRECTORY, 0, false},
      {FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, true},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_SYMLINK, true},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT, true},  // a junction
      {FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_DEDUP, false},  // data kept elsewhere, the name its own
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, 0x9000001AUL, false},  // a folder kept in the cloud
      {FILE_ATTRIBUTE_REPARSE_POINT, 0, true},  // no tag told: taken for a link
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLinkReparse(c.attributes, c.tag), c.link) << std::hex << c.attributes << " " << c.tag;
  }
}

TEST(WindowsLinkRules, OnlyLinksOfTheSystemAdministratorsOrThisUserWithOneName) {
  EXPECT_TRUE(IsTrustedLink(LinkOwner::kSystem, 1));
  EXPECT_TRUE(IsTrustedLink(LinkOwner::kAdministrators, 1));
  EXPECT_TRUE(IsTrustedLink(LinkOwner::kThisUser, 1));
  EXPECT_FALSE(IsTrustedLink(LinkOwner::kSomeoneElse, 1));  // the game's account, say
  EXPECT_FALSE(IsTrustedLink(LinkOwner::kThisUser, 2));     // linked in again under a second name
  EXPECT_FALSE(IsTrustedLink(LinkOwner::kSystem, 0));       // the count unknown
}

}  // namespace
