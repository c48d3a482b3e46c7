#include "app/cli/fitted_player_lines.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "app/cli/name_field.h"
#include "app/cli/shown_text.h"

namespace app::cli {
namespace {

// The columns other than the names: the record number (7) and the idle
// days (6), both passes' outcomes (9 and 7), and the spaces between them.
constexpr std::size_t kOtherColumns = 39;
// Name A's share of the room the other columns leave, as its field's (30 of 50).
constexpr std::size_t kNameAShare = game::PlayerRecord::kNameAWidth;
constexpr std::size_t kNamesShares = kNameAShare + game::PlayerRecord::kNameBWidth;
constexpr char kCutMark[] = "\xAF";  // code page 437's »

// `value` right-aligned in `width` columns, or in as many as it takes.
void AppendRight(std::string& out, long long value, std::size_t width) {
  char digits[24];
  const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

// The name as shown in exactly `width` columns: padded with spaces, or cut
// before the glyph or escape that would reach the last column, which then
// holds the cut mark.
void AppendFitted(std::string& out, std::string_view cp437, std::size_t width, platform::GlyphEncoding encoding) {
  if (ShownWidth(cp437) <= width) {
    AppendShownPadded(out, cp437, width, encoding);
    return;
  }
  std::size_t used = 0;
  for (const char& byte : cp437) {
    const std::string_view glyph(&byte, 1);
    if (used + ShownWidth(glyph) >= width) break;
    used += AppendShown(out, glyph, encoding);
  }
  out.append(width - 1 - used, ' ');
  AppendShown(out, kCutMark, encoding);
}

}  // namespace

FittedPlayerLines::FittedPlayerLines(std::size_t width, platform::GlyphEncoding encoding) : encoding_(encoding) {
  const std::size_t room = std::min(std::max(width, kNarrowestPlayersWidth) - kOtherColumns, kNamesShares);
  name_a_width_ = room * kNameAShare / kNamesShares;
  name_b_width_ = room - name_a_width_;
  header_ = " RECORD  ";
  AppendShownPadded(header_, "NAME A", name_a_width_, encoding);
  header_ += "  ";
  AppendShownPadded(header_, "NAME B", name_b_width_, encoding);
  header_ += "    IDLE  MENU PASS  /M PASS\n";
}

char* FittedPlayerLines::PutPlayerLine(char* at, std::int64_t number, PlayerLines::Record record,
                                       game::PassOutcome menu, game::PassOutcome unattended) {
  const game::PlayerRecordView view(record);
  line_.clear();
  AppendRight(line_, number, 7);
  line_ += "  ";
  AppendFitted(line_, Trimmed(view.NameA()), name_a_width_, encoding_);
  line_ += "  ";
  AppendFitted(line_, Trimmed(view.NameB()), name_b_width_, encoding_);
  line_ += "  ";
  AppendRight(line_, view.IdleDays(), 6);
  line_ += "  ";
  const std::string_view menu_name = game::OutcomeName(menu);
  line_ += menu_name;
  line_.append(11 - menu_name.size(), ' ');
  line_ += game::OutcomeName(unattended);
  line_ += '\n';
  std::memcpy(at, line_.data(), line_.size());
  return at + line_.size();
}

}  // namespace app::cli
