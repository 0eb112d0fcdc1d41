#pragma once
// Checks a letter file against what the program prints of it: lines that run past the printer's 80
// columns (the letter's text starts in column 6), text that is not in the PC's character set, text
// the program leaves out, and the bytes its line reader treats in a way an editor does not show.
#include <vector>

#include "files/io/byte_sources.h"
#include "files/list/finding.h"

namespace kestran::files {

// The findings of one letter, in line order; a letter without the ".)" line that marks its closing
// gets a note. `open` is called once for the reading and again only when a NUL or a Ctrl-Z has to be
// placed on its line.
std::vector<Finding> checkLetter(const SourceOpener& open);

}  // namespace kestran::files
