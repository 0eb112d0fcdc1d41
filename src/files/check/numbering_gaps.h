#pragma once
// Gaps in a list's numbering that stop a batch of envelopes: a batch takes each next number in
// turn, and where no line starts with the next number it stops with "Input past end", though the
// list has entries after the gap (two imports joined: 100 to 105 and 113 to 118). A batch of
// letters takes the next entry above, and runs over a gap.
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

#include "files/list/finding.h"

namespace kestran::files {

class NumberingGaps {
 public:
  // Each line's value (not 0) in order, and each header an envelope can be asked for.
  void noteValue(double value) {
    if (long number = 0; wholeNumber(value, number)) values_.insert(number);
  }
  void noteHeader(double value, std::uint64_t line);

  // A finding on the header after each gap that stops a batch: "no entry 106 to 112: a batch of
  // envelopes from 105 stops at 106".
  void report(std::vector<Finding>& findings) const;

 private:
  // A value that is a whole number a long holds exactly; a line may start with any number, 3e25 too.
  static bool wholeNumber(double value, long& number) {
    constexpr double kExactLimit = 9007199254740992.0;  // 2 to the 53rd
    if (!(value > -kExactLimit && value < kExactLimit)) return false;
    number = static_cast<long>(value);
    return static_cast<double>(number) == value;
  }

  std::map<long, std::uint64_t> headers_;  // whole header numbers, to the first line of each
  std::unordered_set<long> values_;        // the whole numbers lines start with
};

}  // namespace kestran::files
