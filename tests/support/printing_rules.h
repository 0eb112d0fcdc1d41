#pragma once
// The printer stream's rules, one character at a time, as the plain path that the printer's own
// runs of characters must match: every line ends in CR LF; a printable character takes a column and
// the 80th ends the line; a control character takes none; a line that does not fit the rest of a
// started line moves whole to the next; TAB writes blanks up to its column, after a line end when
// the head stands beyond it.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "console/formats.h"
#include "console/numbers.h"

namespace kestran::testing {

class PrintingRules {
 public:
  void printLine(std::string_view text) {
    if (column_ != 0 && text.size() > static_cast<std::size_t>(80 - column_)) lineEnd();
    for (char c : text) put(c);
    lineEnd();
  }
  void printFormatted(const Format& format, std::string_view text) {
    for (char c : formatText(format, text)) put(c);
    lineEnd();
  }
  void printAtTab(double column, std::string_view text) {
    int target = std::max(1, roundToWhole(column));
    target = (target - 1) % 80 + 1;
    if (column_ + 1 > target) lineEnd();
    while (column_ + 1 < target) put(' ');
    printLine(text);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void put(char c) {
    bytes_ += c;
    if (static_cast<unsigned char>(c) < 32) return;
    if (++column_ == 80) lineEnd();
  }
  void lineEnd() {
    bytes_ += "\r\n";
    column_ = 0;
  }

  std::string bytes_;
  int column_ = 0;
};

}  // namespace kestran::testing
