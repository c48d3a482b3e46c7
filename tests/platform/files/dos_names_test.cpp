/*
 * Checks the rules for DOS names: matching against wildcard patterns, which characters and points
 * a name may hold, the 8.3 form of a host name, and the attributes reported for an entry. The
 * first two are tables run through parameterized fixtures, the others plain tests. All of them
 * work on text and on a status filled in by hand, so no disk is touched.
 */
#include "platform/files/dos_names.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.name; }

class DosPatterns : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DosPatterns, MatchFieldByField) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(platform::MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

// Base name and extension are compared as separate fields, without regard to case. A question mark
// may also stand for no character at the end of a field, so M?.DAT takes M.DAT but not M12.DAT. A
// pattern without a point asks for an empty extension, which is why a lone * refuses M7.DAT.
INSTANTIATE_TEST_SUITE_P(
    Table, DosPatterns,
    ::testing::Values(MatchCase{"*.*", "PLAYER.DAT", true}, MatchCase{"*.*", "README", true},
                      MatchCase{"*.DAT", "M7.DAT", true}, MatchCase{"*.dat", "M7.DAT", true},
                      MatchCase{"*.DAT", "MAINT.TMP", false}, MatchCase{"M?.DAT", "M7.DAT", true},
                      MatchCase{"M?.DAT", "M.DAT", true}, MatchCase{"M?.DAT", "M12.DAT", false},
                      MatchCase{"*", "README", true}, MatchCase{"*", "M7.DAT", false},
                      MatchCase{"A*.*", "ABC.TXT", true}, MatchCase{"A*.*", "BAC.TXT", false},
                      MatchCase{"A*X.*", "ABC.TXT", true},  // what follows * in its field is ignored
                      MatchCase{"player.dat", "PLAYER.DAT", true}, MatchCase{"PLAYER", "PLAYER.DAT", false},
                      MatchCase{"*.*", ".", true}, MatchCase{"*.*", "..", true}, MatchCase{"*.DAT", "..", false},
                      MatchCase{"*.*", ".KEEP", true}, MatchCase{"???????.?", "A.B", true}));

struct NameTextCase {
  const char* name;
  // Whether * and ? are allowed, as in a search pattern; in a plain name they are forbidden.
  bool wildcards;
  bool holds;
};

void PrintTo(const NameTextCase& c, std::ostream* os) { *os << '"' << c.name << (c.wildcards ? "\" pattern" : "\""); }

class DosNameTexts : public ::testing::TestWithParam<NameTextCase> {};

TEST_P(DosNameTexts, HoldAtMostOnePointAndNoForbiddenCharacter) {
  EXPECT_EQ(platform::IsDosNameText(GetParam().name, GetParam().wildcards), GetParam().holds);
}

// The names . and .. pass although the second has two points, while three points or a second point
// elsewhere fail. The final row holds a control character.
INSTANTIATE_TEST_SUITE_P(
    Table, DosNameTexts,
    ::testing::Values(NameTextCase{"PLAYER.DAT", false, true}, NameTextCase{"A.", false, true},
                      NameTextCase{".", false, true}, NameTextCase{"..", false, true},
                      NameTextCase{"M-3_{x}.~$&", false, true}, NameTextCase{"*.*", true, true},
                      NameTextCase{"M?.DAT", true, true}, NameTextCase{"M?.DAT", false, false},
                      NameTextCase{"*.*.*", true, false}, NameTextCase{"A.B.C", false, false},
                      NameTextCase{"...", false, false}, NameTextCase{"A\"B", false, false},
                      NameTextCase{"A+B", false, false}, NameTextCase{"A,B", false, false},
                      NameTextCase{"A;B", false, false}, NameTextCase{"A=B", false, false},
                      NameTextCase{"A<B", false, false}, NameTextCase{"A>B", false, false},
                      NameTextCase{"A|B", false, false}, NameTextCase{"A[B", false, false},
                      NameTextCase{"A]B", false, false}, NameTextCase{"A:B", false, false},
                      NameTextCase{"A\x01", false, false}));

// Names that do not fit are refused, never shortened: longername has ten characters where eight
// fit, and html four where three fit. A leading point is different, as .keep passes with four
// letters after it. A trailing point is refused here, though the text check above accepts A. as
// typed.
TEST(DosNameOf, UpperCasedEightThreeFormOrNone) {
  EXPECT_EQ(platform::DosNameOf("player.dat"), "PLAYER.DAT");
  EXPECT_EQ(platform::DosNameOf("DATA"), "DATA");
  EXPECT_EQ(platform::DosNameOf("m-3.dat"), "M-3.DAT");
  EXPECT_EQ(platform::DosNameOf(".keep"), ".KEEP");
  EXPECT_EQ(platform::DosNameOf(".."), "..");
  EXPECT_EQ(platform::DosNameOf("longername.dat"), std::nullopt);
  EXPECT_EQ(platform::DosNameOf("a.html"), std::nullopt);
  EXPECT_EQ(platform::DosNameOf("a.b.c"), std::nullopt);
  EXPECT_EQ(platform::DosNameOf("with space"), std::nullopt);
  EXPECT_EQ(platform::DosNameOf("a+b"), std::nullopt);
  EXPECT_EQ(platform::DosNameOf("trail."), std::nullopt);
  EXPECT_EQ(platform::DosNameOf(""), std::nullopt);
}

TEST(DosAttributes, ReadOnlyHiddenDirectoryArchive) {
  platform::host::EntryStatus status;
  status.kind = platform::host::EntryKind::kFile;
  EXPECT_EQ(platform::DosAttributesOf(status, "a.dat"), platform::dos_attribute::kArchive);
  status.read_only = true;
  // Hidden comes from the leading point of the name, since nothing in the status says it.
  EXPECT_EQ(platform::DosAttributesOf(status, ".a"),
            platform::dos_attribute::kArchive | platform::dos_attribute::kReadOnly | platform::dos_attribute::kHidden);
  status.kind = platform::host::EntryKind::kDirectory;
  status.read_only = false;
  // The parent entry starts with a point too, yet must not be hidden, and a directory carries no
  // archive bit.
  EXPECT_EQ(platform::DosAttributesOf(status, ".."), platform::dos_attribute::kDirectory);
  // Neither file nor directory: no attribute at all.
  status.kind = platform::host::EntryKind::kOther;
  EXPECT_EQ(platform::DosAttributesOf(status, "fifo"), 0);
}

}  // namespace
