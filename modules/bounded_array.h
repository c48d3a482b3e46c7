#pragma once
// A one-dimensional array with the bounds its caller dimensioned it with
// (lower bound 0 or 1), as the module routines take their callers' arrays.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace modules {

template <typename T>
class BoundedArray {
 public:
  // Upper bounds stop one short of the 16-bit limit so that a count of
  // "one more than stored" still fits a 16-bit integer.
  static constexpr int kLargestUpperBound = INT16_MAX - 1;

  BoundedArray(int lower, int upper) : lower_(lower), upper_(upper) {
    if ((lower != 0 && lower != 1) || upper < lower || upper > kLargestUpperBound)
      throw std::invalid_argument("array bounds");
    elements_.resize(static_cast<std::size_t>(upper - lower + 1));
  }

  int Lower() const { return lower_; }
  int Upper() const { return upper_; }

  T& operator()(int index) { return elements_.at(Offset(index)); }
  const T& operator()(int index) const { return elements_.at(Offset(index)); }

 private:
  std::size_t Offset(int index) const {
    if (index < lower_ || index > upper_) throw std::out_of_range("array subscript");
    return static_cast<std::size_t>(index - lower_);
  }

  int lower_;
  int upper_;
  std::vector<T> elements_;
};

}  // namespace modules
