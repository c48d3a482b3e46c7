#include "app/cli/player_lines.h"

#include <charconv>

#include "app/cli/shown_text.h"
#include "app/node_setup.h"

namespace app::cli {
namespace {

void AppendRight(std::string& out, long long value, std::size_t width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendLeft(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

std::string NameA(const PlayerRecord& record) { return WithoutTrailingSpaces(TextField(record.name_a)); }
std::string NameB(const PlayerRecord& record) { return WithoutTrailingSpaces(TextField(record.name_b)); }

// Record number, both names, mail file and idle days.
void AppendRecordColumns(std::string& out, std::int64_t number, const PlayerRecord& record,
                         platform::GlyphEncoding encoding) {
  AppendRight(out, number, 7);
  out += "  ";
  AppendShownPadded(out, NameA(record), PlayerRecord::kNameAWidth, encoding);
  out += "  ";
  AppendShownPadded(out, NameB(record), PlayerRecord::kNameBWidth, encoding);
  out += "  ";
  AppendLeft(out, record.MailFileName(), 11);
  AppendRight(out, record.idle_days, 6);
}

nlohmann::ordered_json RecordJson(std::int64_t number, const PlayerRecord& record) {
  return {{"record", number},
          {"name_a", Utf8OfCp437(NameA(record))},
          {"name_b", Utf8OfCp437(NameB(record))},
          {"mail_file_no", record.mail_file_no},
          {"mail_file", record.MailFileName()},
          {"idle_days", record.idle_days}};
}

}  // namespace

void AppendPlayerLine(std::string& out, std::int64_t number, const PlayerRecord& record, PassOutcome menu,
                      PassOutcome unattended, platform::GlyphEncoding encoding) {
  AppendRecordColumns(out, number, record, encoding);
  out += "  ";
  AppendLeft(out, record.KeepsSlots() ? "yes" : "no", 4);
  out += "  ";
  AppendLeft(out, OutcomeName(menu), 9);
  out += "  ";
  out += OutcomeName(unattended);
  out += '\n';
}

nlohmann::ordered_json PlayerJson(std::int64_t number, const PlayerRecord& record, PassOutcome menu,
                                  PassOutcome unattended) {
  nlohmann::ordered_json json = RecordJson(number, record);
  json["keep_slots_flag"] = Utf8OfCp437(std::string(1, record.keep_slots_flag));
  json["keeps_slots"] = record.KeepsSlots();
  json["menu_pass"] = OutcomeName(menu);
  json["unattended_pass"] = OutcomeName(unattended);
  return json;
}

void AppendRemovedPlayerLine(std::string& out, std::int64_t number, const PlayerRecord& record, PassOutcome outcome,
                             platform::GlyphEncoding encoding) {
  AppendLeft(out, OutcomeName(outcome), 8);
  AppendRecordColumns(out, number, record, encoding);
  out += '\n';
}

nlohmann::ordered_json RemovedPlayerJson(std::int64_t number, const PlayerRecord& record, PassOutcome outcome) {
  nlohmann::ordered_json json = RecordJson(number, record);
  json["outcome"] = OutcomeName(outcome);
  return json;
}

}  // namespace app::cli
