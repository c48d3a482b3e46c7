#pragma once
// DOS names on the host's file system: the 8.3 form of a host name, the DOS
// wildcard rules, and the DOS attributes of a directory entry. The pattern
// delete and the directory search both stand on these.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/entry_status.h"

namespace platform {

namespace dos_attribute {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolume = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace dos_attribute

// The upper-case 8.3 form of a host name ("player.dat" gives "PLAYER.DAT"),
// or nothing where the name has none (DOS could not see such a file). "." and
// ".." stand as they are. A leading "." marks a hidden file and is kept in the
// form (".keep" gives ".KEEP"); the rest must be an 8.3 name.
std::optional<std::string> DosNameOf(std::string_view host_name);

// Whether an 8.3 name (as DosNameOf gives it) matches a DOS pattern: the name
// and extension are matched field by field, "?" standing for any character or
// none, "*" for the rest of its field; letters in either case. "*.*" matches
// every name; "*" and "M?" only names without an extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view dos_name);

// A name pattern as DOS keeps it: the name and extension fields padded with
// spaces to 8 and 3 characters, upper-case, "*" filled out with "?".
using DosNameTemplate = std::array<char, 11>;
DosNameTemplate DosTemplateOf(std::string_view pattern);
// MatchesDosPattern for a pattern kept as its template.
bool MatchesDosTemplate(const DosNameTemplate& name_template, std::string_view dos_name);

// Whether DOS could hold the name (a pattern where `wildcards`): at most one
// point, and none of the characters DOS forbids in names (" + , ; = < > | [ ],
// the path separators, ":" and control codes). "." and ".." are names.
bool IsDosNameText(std::string_view name, bool wildcards);

// True where the pattern holds a wildcard.
bool HasWildcard(std::string_view name);

// Hidden: a name beginning with "." ("." and ".." are not hidden).
bool IsHiddenName(std::string_view host_name);
// 01h read-only, 02h hidden, 10h directory, 20h archive for regular files.
std::uint8_t DosAttributesOf(const host::EntryStatus& status, std::string_view host_name);

}  // namespace platform
