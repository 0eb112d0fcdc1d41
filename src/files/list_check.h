#pragma once
// Checks a mailing list against the rules the program itself reads it by: which entry a letter or
// an envelope lookup would really take, entries that run into each other, and bytes the line reader
// treats in a way an editor does not show.
#include <cstdint>
#include <string>
#include <vector>

#include "files/byte_sources.h"

namespace kestran::files {

struct Finding {
  std::uint64_t line;  // as an editor counts lines: each CR LF, lone CR or lone LF ends one
  std::string message;
};

// The findings of one list, in line order. `open` is called once for the reading and again only when
// a NUL or a Ctrl-Z has to be placed on its line.
std::vector<Finding> checkList(const SourceOpener& open);

}  // namespace kestran::files
