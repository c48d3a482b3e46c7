#include "app/cli/player_lines.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>

#include "app/cli/shown_text.h"
#include "app/node_setup.h"

namespace app::cli {
namespace {

// A name field without its trailing spaces, in place.
std::string_view Trimmed(std::span<const char> field) {
  std::size_t length = field.size();
  while (length > 0 && field[length - 1] == ' ') --length;
  return {field.data(), length};
}

// Whether every byte is printable ASCII (0x20 to 0x7E), eight at a time: in
// each byte with its top bit masked off, adding 0x60 sets the top bit from
// 0x20 up and adding 0x01 sets it at 0x7F, and no sum carries into the next.
template <std::size_t kWidth>
bool AllPrintable(const std::array<char, kWidth>& bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kTops = kOnes * 0x80, kLows = kOnes * 0x7F;
  static_assert(kWidth >= 8);
  std::uint64_t outside = 0;
  const auto check = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    const std::uint64_t low = word & kLows;
    outside |= word | ~(low + kOnes * 0x60) | (low + kOnes);
  };
  for (std::size_t at = 0; at + 8 < kWidth; at += 8) check(at);
  check(kWidth - 8);  // the last eight, overlapping the word before
  return (outside & kTops) == 0;
}

// One line built in place: a report of a million records formats a million
// of them, so no field becomes a string of its own.
class Line {
 public:
  void Right(long long value, std::size_t width) {
    char digits[24];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (length < width) Spaces(width - length);
    Put(std::string_view(digits, length));
  }
  void Left(std::string_view text, std::size_t width) {
    Put(text);
    if (text.size() < width) Spaces(width - text.size());
  }
  void Spaces(std::size_t count) {
    std::memset(end_, ' ', count);
    end_ += count;
  }
  // A name, shown as AppendShown shows it and padded to `width` columns.
  void Name(std::string_view cp437, std::size_t width, platform::GlyphEncoding encoding) {
    std::size_t shown = 0;
    for (char c : cp437) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        *end_++ = c;
        ++shown;
      } else {
        glyph_.clear();
        shown += AppendShown(glyph_, std::string_view(&c, 1), encoding);
        Put(glyph_);
      }
    }
    if (shown < width) Spaces(width - shown);
  }
  // A name field in its own width, as Name shows it without its trailing
  // spaces: a field of printable bytes only is its own text, so it is copied
  // whole (the common case, and a million of them in a long report).
  template <std::size_t kWidth>
  void NameField(const std::array<char, kWidth>& field, platform::GlyphEncoding encoding) {
    if (AllPrintable(field)) {
      Put(std::string_view(field.data(), kWidth));
    } else {
      Name(Trimmed(field), kWidth, encoding);
    }
  }
  // MailFileName's text: m7.dat, m-3.dat.
  void MailFile(std::int16_t number, std::size_t width) {
    char text[16] = {'m'};
    char* end = std::to_chars(text + 1, text + sizeof text, number).ptr;
    for (char c : {'.', 'd', 'a', 't'}) *end++ = c;
    Left(std::string_view(text, static_cast<std::size_t>(end - text)), width);
  }
  void Put(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void AppendTo(std::string& out) {
    *end_++ = '\n';
    out.append(text_, static_cast<std::size_t>(end_ - text_));
  }

 private:
  // The widest line: both names all escapes (4 columns a byte), the rest short.
  char text_[(PlayerRecord::kNameAWidth + PlayerRecord::kNameBWidth) * 4 + 128];
  char* end_ = text_;
  std::string glyph_;
};

std::string_view NameA(const PlayerRecord& record) { return Trimmed(record.name_a); }
std::string_view NameB(const PlayerRecord& record) { return Trimmed(record.name_b); }

// Record number, both names, mail file and idle days.
void RecordColumns(Line& line, std::int64_t number, const PlayerRecord& record, platform::GlyphEncoding encoding) {
  line.Right(number, 7);
  line.Spaces(2);
  line.NameField(record.name_a, encoding);
  line.Spaces(2);
  line.NameField(record.name_b, encoding);
  line.Spaces(2);
  line.MailFile(record.mail_file_no, 11);
  line.Right(record.idle_days, 6);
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
  Line line;
  RecordColumns(line, number, record, encoding);
  line.Spaces(2);
  line.Left(record.KeepsSlots() ? "yes" : "no", 4);
  line.Spaces(2);
  line.Left(OutcomeName(menu), 9);
  line.Spaces(2);
  line.Put(OutcomeName(unattended));
  line.AppendTo(out);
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
  Line line;
  line.Left(OutcomeName(outcome), 8);
  RecordColumns(line, number, record, encoding);
  line.AppendTo(out);
}

nlohmann::ordered_json RemovedPlayerJson(std::int64_t number, const PlayerRecord& record, PassOutcome outcome) {
  nlohmann::ordered_json json = RecordJson(number, record);
  json["outcome"] = OutcomeName(outcome);
  return json;
}

}  // namespace app::cli
