#include "app/cli/player_json.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/cli/json_text.h"
#include "app/cli/name_field.h"
#include "app/cli/shown_text.h"

namespace app::cli {
namespace {

template <std::size_t kSize>
char* Put(char* at, const char (&text)[kSize]) {
  std::memcpy(at, text, kSize - 1);
  return at + kSize - 1;
}

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* PutInteger(char* at, long long value) { return std::to_chars(at, at + 24, value).ptr; }

// Code page 437 text as a JSON string, the way every other text of the
// document is written.
char* PutString(char* at, std::string_view cp437) {
  return Put(at, JsonText(nlohmann::ordered_json(Utf8OfCp437(std::string(cp437)))));
}

// A name without its trailing spaces. Printable ASCII other than a quote or
// a backslash is its own UTF-8 and needs no escape: the field is copied whole
// and the end set after its last byte that is no space.
template <std::size_t kWidth>
char* PutName(char* at, std::span<const char, kWidth> field) {
  if (!AllPrintable(field, true)) return PutString(at, Trimmed(field));
  *at = '"';
  std::memcpy(at + 1, field.data(), kWidth);
  at += 1 + Trimmed(field).size();
  *at = '"';
  return at + 1;
}

// The keep-slots flag, a text of one byte, likewise.
char* PutFlag(char* at, char flag) {
  const auto byte = static_cast<unsigned char>(flag);
  if (byte < 0x20 || byte >= 0x7F || flag == '"' || flag == '\\') return PutString(at, std::string_view(&flag, 1));
  at[0] = '"';
  at[1] = flag;
  at[2] = '"';
  return at + 3;
}

char* PutOutcome(char* at, game::PassOutcome outcome) {
  *at = '"';
  at = Put(at + 1, std::string_view(game::OutcomeName(outcome)));
  *at = '"';
  return at + 1;
}

char* PutRecordMembers(char* at, std::int64_t number, game::PlayerRecordView record) {
  at = PutInteger(Put(at, "{\"record\":"), number);
  at = PutName(Put(at, ",\"name_a\":"), record.NameA());
  at = PutName(Put(at, ",\"name_b\":"), record.NameB());
  at = PutInteger(Put(at, ",\"mail_file_no\":"), record.MailFileNo());
  at = Put(PutInteger(Put(at, ",\"mail_file\":\"m"), record.MailFileNo()), ".dat\"");
  return PutInteger(Put(at, ",\"idle_days\":"), record.IdleDays());
}

}  // namespace

char* PutPlayerJson(char* at, std::int64_t number, PlayerRecordBytesView bytes, game::PassOutcome menu,
                    game::PassOutcome unattended) {
  const game::PlayerRecordView record(bytes);
  at = Put(PutRecordMembers(at, number, record), ",\"keep_slots_flag\":");
  at = PutFlag(at, record.KeepSlotsFlag());
  at = Put(at, record.KeepsSlots() ? ",\"keeps_slots\":true" : ",\"keeps_slots\":false");
  at = PutOutcome(Put(at, ",\"menu_pass\":"), menu);
  at = PutOutcome(Put(at, ",\"unattended_pass\":"), unattended);
  *at = '}';
  return at + 1;
}

char* PutRemovedPlayerJson(char* at, std::int64_t number, PlayerRecordBytesView bytes, game::PassOutcome outcome) {
  at = PutOutcome(Put(PutRecordMembers(at, number, game::PlayerRecordView(bytes)), ",\"outcome\":"), outcome);
  *at = '}';
  return at + 1;
}

}  // namespace app::cli
