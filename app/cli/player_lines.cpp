#include "app/cli/player_lines.h"

#include <charconv>
#include <span>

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

// A name field without its trailing spaces, in place.
std::string_view Trimmed(std::span<const char> field) {
  std::size_t length = field.size();
  while (length > 0 && field[length - 1] == ' ') --length;
  return {field.data(), length};
}
std::string_view NameA(const PlayerRecord& record) { return Trimmed(record.name_a); }
std::string_view NameB(const PlayerRecord& record) { return Trimmed(record.name_b); }

// MailFileName's text without building strings: m7.dat, m-3.dat.
void AppendMailFileName(std::string& out, std::int16_t number, std::size_t width) {
  char text[16] = {'m'};
  char* end = std::to_chars(text + 1, text + sizeof text, number).ptr;
  for (char c : {'.', 'd', 'a', 't'}) *end++ = c;
  AppendLeft(out, std::string_view(text, static_cast<std::size_t>(end - text)), width);
}

// Record number, both names, mail file and idle days.
void AppendRecordColumns(std::string& out, std::int64_t number, const PlayerRecord& record,
                         platform::GlyphEncoding encoding) {
  AppendRight(out, number, 7);
  out.append(2, ' ');
  AppendShownPadded(out, NameA(record), PlayerRecord::kNameAWidth, encoding);
  out.append(2, ' ');
  AppendShownPadded(out, NameB(record), PlayerRecord::kNameBWidth, encoding);
  out.append(2, ' ');
  AppendMailFileName(out, record.mail_file_no, 11);
  AppendRight(out, record.idle_days, 6);
}

nlohmann::ordered_json RecordJson(std::int64_t number, const PlayerRecord& record) {
  return {{"record", number},
          {"name_a", Utf8OfCp437(std::string(NameA(record)))},
          {"name_b", Utf8OfCp437(std::string(NameB(record)))},
          {"mail_file_no", record.mail_file_no},
          {"mail_file", record.MailFileName()},
          {"idle_days", record.idle_days}};
}

}  // namespace

void AppendPlayerLine(std::string& out, std::int64_t number, const PlayerRecord& record, PassOutcome menu,
                      PassOutcome unattended, platform::GlyphEncoding encoding) {
  AppendRecordColumns(out, number, record, encoding);
  out.append(2, ' ');
  AppendLeft(out, record.KeepsSlots() ? "yes" : "no", 4);
  out.append(2, ' ');
  AppendLeft(out, OutcomeName(menu), 9);
  out.append(2, ' ');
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
