#pragma once
// SHA-256 (FIPS 180-4), fed in pieces, for the check sums a backup writes
// and a restore reads. Written here because the installed binary links no
// library beyond the system's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

class Sha256 {
 public:
  Sha256();
  // Adds bytes to the message; may be called any number of times.
  void Update(std::span<const std::uint8_t> bytes);
  // The digest of everything added, as 64 lower-case hex digits. Ends the
  // message: a further Update or Finish starts no new one.
  std::string FinishHex();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_ = 0;  // bytes added so far
};

}  // namespace platform
