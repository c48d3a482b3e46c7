/*
 * Maps host file names to DOS 8.3 names and matches them against DOS patterns. DosNameOf filters
 * and upper-cases a host name; DosTemplateOf spreads a name or pattern over eleven fixed
 * characters, and MatchesDosTemplate compares two such forms place by place. Pattern and name must
 * go through the same spreading, because the match relies on equal padding.
 */
#include "platform/files/dos_names.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

bool IsDosNameCharacter(unsigned char c) {
  // Bytes from 128 up are accepted as they are, so each byte of a multibyte character counts
  // towards the 8.3 lengths.
  if (c >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A pattern or name field padded to its width: "*" becomes "?" to the end.
template <std::size_t Width>
std::array<char, Width> Field(std::string_view part) {
  std::array<char, Width> field;
  field.fill(' ');
  // Text beyond the width is dropped, and so is text after a "*": in a field of eight, "A*B" gives
  // "A" and seven "?".
  for (std::size_t i = 0; i < Width && i < part.size(); ++i) {
    if (part[i] == '*') {
      for (std::size_t j = i; j < Width; ++j) field[j] = '?';
      break;
    }
    field[i] = Upper(part[i]);
  }
  return field;
}

struct Split {
  std::string_view base;
  std::string_view extension;
};

Split SplitName(std::string_view name) {
  // Splitting these at their last point would leave an empty base.
  if (name == "." || name == "..") return {name, {}};
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::optional<std::string> DosNameOf(std::string_view host_name) {
  if (host_name == "." || host_name == "..") return std::string(host_name);
  std::string prefix;
  // The hidden mark is set aside so that it counts neither as the extension's point nor towards
  // the eight characters.
  if (!host_name.empty() && host_name[0] == '.') {
    prefix = ".";
    host_name.remove_prefix(1);
  }
  Split parts = SplitName(host_name);
  if (parts.base.empty() || parts.base.size() > 8 || parts.extension.size() > 3) return std::nullopt;
  // With two points the split alone could pass: "a.b.c" gives the base "a.b" and the extension
  // "c", both short enough.
  if (host_name.find('.') != host_name.rfind('.')) return std::nullopt;
  if (!host_name.empty() && host_name.back() == '.') return std::nullopt;
  std::string form = prefix;
  for (char c : host_name) {
    if (c != '.' && !IsDosNameCharacter(static_cast<unsigned char>(c))) return std::nullopt;
    form += Upper(c);
  }
  return form;
}

DosNameTemplate DosTemplateOf(std::string_view name) {
  const Split parts = SplitName(name);
  const auto base = Field<8>(parts.base);
  const auto extension = Field<3>(parts.extension);
  DosNameTemplate name_template;
  std::copy(base.begin(), base.end(), name_template.begin());
  std::copy(extension.begin(), extension.end(), name_template.begin() + 8);
  return name_template;
}

bool MatchesDosTemplate(const DosNameTemplate& name_template, std::string_view dos_name) {
  // Drops the hidden mark, so ".KEEP" is matched as "KEEP". Callers that want hidden files left
  // out must test IsHiddenName themselves.
  if (!dos_name.empty() && dos_name[0] == '.' && dos_name != "." && dos_name != "..") dos_name.remove_prefix(1);
  const DosNameTemplate name = DosTemplateOf(dos_name);
  // A "?" also matches the padding: "M?" fits "M" and "M1". The template of "*" has three spaces
  // for the extension, so "A.DAT" fails at the "D".
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name_template[i] != '?' && name_template[i] != name[i]) return false;
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view dos_name) {
  return MatchesDosTemplate(DosTemplateOf(pattern), dos_name);
}

// Checks characters and points only; an empty name, or one longer than 8.3, passes.
bool IsDosNameText(std::string_view name, bool wildcards) {
  if (name == "." || name == "..") return true;
  if (name.find('.') != name.rfind('.')) return false;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || std::string_view("\"+,;=<>|[]/\\:").find(c) != std::string_view::npos) return false;
    if (!wildcards && (c == '*' || c == '?')) return false;
  }
  return true;
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool IsHiddenName(std::string_view host_name) {
  return !host_name.empty() && host_name[0] == '.' && host_name != "." && host_name != "..";
}

std::uint8_t DosAttributesOf(const host::EntryStatus& status, std::string_view host_name) {
  std::uint8_t attributes = 0;
  if (status.read_only) attributes |= dos_attribute::kReadOnly;
  if (IsHiddenName(host_name)) attributes |= dos_attribute::kHidden;
  // An entry that is neither a directory nor a regular file gets neither bit.
  if (status.kind == host::EntryKind::kDirectory) attributes |= dos_attribute::kDirectory;
  else if (status.kind == host::EntryKind::kFile) attributes |= dos_attribute::kArchive;
  return attributes;
}

}  // namespace platform
