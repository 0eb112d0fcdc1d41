#pragma once
// The smallest numbers an imported list's entries can take without a letter or envelope run taking
// an address line for the start of an entry. An envelope for N starts at the first line whose
// number is N: a line that starts with the number of an entry below it (a house number, a postcode)
// starts that entry's envelope in the wrong place, and so does a line that starts with the number
// after the last entry, which a batch run on past the end asks for. A line that starts with a
// number no entry takes, or its own entry's number, or that of an entry above it, harms nothing.
#include <cstdint>
#include <optional>
#include <vector>

namespace kestran::files {

// The step of the runs tried after 1: numbers a person types without a second look.
inline constexpr long kSafeNumberingStep = 100;

class SafeNumbering {
 public:
  // `entries` to be numbered in one run, none above `highest`; `given` a first number the user chose
  // (--first-number), judged as well.
  SafeNumbering(std::uint64_t entries, long highest, std::optional<long> given = std::nullopt);

  // A line of the list starts with `value`; `place` is its entry's place among the numbered entries
  // (0 for the first), -1 for a line above them all (the RET entry's).
  void lineStartsWith(double value, std::int64_t place);

  // 1 when the run from 1 is safe, else the lowest multiple of the step from which it is; none when
  // no such run fits below the highest number.
  std::optional<long> smallestSafeFirst() const;

  // Whether the run from the given first number is safe; the lowest number a line starts with that
  // makes it not, for the advice.
  bool givenIsSafe() const { return !givenCollision_; }
  std::optional<double> givenCollision() const { return givenCollision_; }

 private:
  // The candidates: 1, then the multiples of the step; a line rules out those in an interval, and
  // `ruledOut_` counts, as differences, how many lines rule out each.
  std::size_t candidateAbove(double value) const;  // the first candidate at or above value
  long candidate(std::size_t index) const { return index == 0 ? 1 : static_cast<long>(index) * kSafeNumberingStep; }

  std::uint64_t entries_;
  long highest_;
  std::optional<long> given_;
  std::optional<double> givenCollision_;
  std::vector<std::int32_t> ruledOut_;
};

}  // namespace kestran::files
