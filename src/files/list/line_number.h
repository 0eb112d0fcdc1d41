#pragma once
// The number the program's lookups read at the start of a line: the envelope lookup for N starts at
// the first line whose number is N, and the letter lookup takes a header by it. A number too large
// for single precision stops the lookup that reads it with "Overflow"; here that is told instead.
#include <string_view>

namespace kestran::files {

struct LineNumber {
  double value = 0;  // 0 for a line that starts with no number
  bool overflows = false;
};

LineNumber lineNumber(std::string_view line);

}  // namespace kestran::files
