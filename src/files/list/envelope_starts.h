#pragma once
// Where the envelope lookup for a number starts reading an address: at the first line whose value is
// the number, from the top of the list, or with the return address from the line after the "-" that
// ends the first RET entry. A line whose number overflows stops the lookups that reach it.
#include <cstdint>
#include <vector>

#include "files/list/finding.h"
#include "files/list/first_lines.h"

namespace kestran::files {

class EnvelopeStarts {
 public:
  // Each line of the list in order, with its value when that is not 0.
  void noteValue(double value, std::uint64_t line);
  void noteOverflow(std::uint64_t line);
  // The "-" that ends the first RET entry.
  void noteReturnEnd(std::uint64_t line) { returnEnd_ = line; }
  bool returnEnded() const { return returnEnd_ != 0; }

  // A finding for each lookup of the entry with this number, whose header is on `header`, that
  // starts at another line; the lines read so far must be those above the header and the header.
  void check(double value, std::uint64_t header, std::vector<Finding>& findings);

 private:
  // The second table holds only the numbers that also stand before the RET entry's end; for all
  // others the first line of the file is the first line after it.
  FirstLines firstWithValue_;
  FirstLines firstAfterReturn_;
  std::uint64_t returnEnd_ = 0;
  std::uint64_t firstOverflow_ = 0;
  std::uint64_t firstOverflowAfterReturn_ = 0;
};

}  // namespace kestran::files
