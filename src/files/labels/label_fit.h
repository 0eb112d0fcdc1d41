#pragma once
// An address made to fit a label of so many lines of so many characters, losing as little as it
// can: a line too long is wrapped at a blank while the label has lines to spare; a label with too
// few lines leaves out the lines just before the last three (street, town and postcode, country),
// never those nor the name on the first; only then is a line cut, at the label's edge. Whatever is
// left out or cut is named by entry and line. Used by labels on sheets and on continuous stock.
#include <cstddef>
#include <string>
#include <vector>

#include "files/labels/list_addresses.h"

namespace kestran::files {

struct FittedLabel {
  std::vector<std::string> lines;
  std::vector<std::string> notes;  // one for each line left out or cut, by entry and line
};

// `columns` 0: lines of any length. `at` says how the label was measured, for the notes ("at 8 pt").
FittedLabel fitLabel(const ListAddress& address, std::size_t lines, std::size_t columns, const std::string& at);

// The characters of a line up to its last printed one.
std::size_t printedLength(const std::string& line);

}  // namespace kestran::files
