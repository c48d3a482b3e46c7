#pragma once
// The mail files of the players a maintenance pass removes. Their numbers are
// remembered while the new player file is written (one bit per possible
// number: flat in the size of the file), every file is tested before the new
// player file takes its place, and the files are deleted after it has.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_services.h"

namespace app::game {

class RemovedMail {
 public:
  void Remember(std::int16_t mail_file_no) { numbers_.set(Index(mail_file_no)); }
  bool Empty() const { return numbers_.none() && other_spellings_.empty(); }

  // From the game directory and back: MAIL is changed into, and every mail
  // file of a removed player that is there is tested as its delete will test
  // it (not read-only, not held by a game node); a missing one is no error
  // and is forgotten; two spellings of one removed player's mail file are
  // refused, naming both. One open file at a time; the directory is listed once.
  void Check(platform::FileServices& files);
  // From the game directory and back: the files Check found deleted, then
  // MAIL flushed once for all of them.
  void Delete(platform::FileServices& files);

  // The files found by Check that Delete has not deleted, as MAIL\<name>:
  // at most `at_most` of them into `names`; returns how many there are.
  std::size_t NotDeleted(std::size_t at_most, std::vector<std::string>& names) const;

 private:
  static std::size_t Index(std::int16_t number) { return static_cast<std::uint16_t>(number); }
  static std::int16_t Number(std::size_t index) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(index)); }

  // Mail numbers whose file goes: before Check every removed player's, after
  // it those whose file is there as m<number>.dat; Delete clears each it has done.
  std::bitset<65536> numbers_;
  // Files found in another case (M7.DAT), in byte order; Delete drops each it has done.
  std::vector<std::string> other_spellings_;
};

}  // namespace app::game
