// A player's JSON object as the reports write it in place: the same text as
// the JSON writer gives the same members, whatever bytes the names and the
// flag hold (plain ones copied whole, every other escaped as JSON asks).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/cli/json_text.h"
#include "app/cli/player_json.h"
#include "app/cli/shown_text.h"

namespace {

using app::game::PassOutcome;
using app::game::PlayerRecord;
using nlohmann::ordered_json;

// The names are std::string and not C strings so that a case can hold a NUL byte.
struct JsonCase {
  std::string name_a, name_b;
  char flag;
  std::int16_t mail, idle;
};

// Fills the field as a record holds it, cut to its width and padded with spaces, and returns the
// name as it should be shown, without the trailing spaces. "Pn" comes back as "Pn"; for an empty
// name find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
template <std::size_t kWidth>
std::string Stored(std::array<char, kWidth>& field, const std::string& name) {
  field.fill(' ');
  std::copy_n(name.begin(), std::min(name.size(), kWidth), field.begin());
  std::string shown(field.begin(), field.end());
  return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

class PlayerJson : public ::testing::TestWithParam<JsonCase> {};

// Compares text, not parsed values, so the order of the members and the form of each escape count
// too.
TEST_P(PlayerJson, IsTheTextTheJsonWriterGives) {
  const JsonCase& c = GetParam();
  PlayerRecord record;
  const std::string name_a = Stored(record.name_a, c.name_a), name_b = Stored(record.name_b, c.name_b);
  record.keep_slots_flag = c.flag;
  record.mail_file_no = c.mail;
  record.idle_days = c.idle;
  // Encoded only after every field is set, since the functions under test read these bytes and not
  // the record.
  const app::game::PlayerRecordBytes bytes = record.Encode();
  // The members both objects begin with; ordered_json keeps them in this order.
  const ordered_json members = {{"record", 123456},
                                {"name_a", app::cli::Utf8OfCp437(name_a)},
                                {"name_b", app::cli::Utf8OfCp437(name_b)},
                                {"mail_file_no", c.mail},
                                {"mail_file", record.MailFileName()},
                                {"idle_days", c.idle}};

  ordered_json player = members;
  player["keep_slots_flag"] = app::cli::Utf8OfCp437(std::string(1, c.flag));
  player["keeps_slots"] = c.flag == 'Y';
  player["menu_pass"] = "blanked";
  player["unattended_pass"] = "stays";
  char text[app::cli::kLongestPlayerJson];
  // The return value bounds the string, so bytes left in the buffer don't matter and it can be
  // used again below.
  EXPECT_EQ(std::string(text, app::cli::PutPlayerJson(text, 123456, bytes, PassOutcome::kBlanked, PassOutcome::kStays)),
            app::cli::JsonText(player));

  ordered_json removed = members;
  removed["outcome"] = "removed";
  EXPECT_EQ(std::string(text, app::cli::PutRemovedPlayerJson(text, 123456, bytes, PassOutcome::kRemoved)),
            app::cli::JsonText(removed));
}

// The numbers include both ends of the 16-bit range, -32768 being the longest to write. The name
// with a NUL passes its length, 5, or it would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerJson,
    ::testing::Values(JsonCase{"Plain Name", "Pn", 'N', 7, 3},
                      JsonCase{"abcdefghijklmnopqrstuvwxyz0123", "ABCDEFGHIJKLMNOPQRST", 'Y', -32768, 32767},
                      JsonCase{"", "", ' ', 0, -1},
                      JsonCase{"Say \"hi\"", "C:\\BBS", '"', 32767, -32768},
                      JsonCase{"\x1b[2J\x7f", std::string("a\0b\n\t", 5), '\\', 1, 0},
                      JsonCase{"Caf\x82 \xc9\xcd\xbb", "\xff\x80", '\x82', -3, 14},
                      JsonCase{"trailing tab\t", "del last\x7f", '\x01', 12, 6}));

}  // namespace
