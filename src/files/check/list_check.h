#pragma once
// Checks a mailing list against the rules the program itself reads it by: which entry a letter or
// an envelope lookup would really take, entries that run into each other, headers no question can
// ask for, and bytes the line reader treats in a way an editor does not show.
#include <vector>

#include "files/io/byte_sources.h"
#include "files/list/finding.h"

namespace kestran::files {

// The findings of one list, in line order. `open` is called once for the reading and again only when
// a NUL or a Ctrl-Z has to be placed on its line. `standardEnvelopes` false leaves out the fit of
// addresses to the #10 and #6 envelopes, for check --envelope, which fits them to another.
std::vector<Finding> checkList(const SourceOpener& open, bool standardEnvelopes = true);

// Whether the file holds a mailing list rather than a letter: a line of it is a header (a number and
// "*", perhaps with blanks after), a "-" or a RET line, as an editor shows its lines. An empty file
// counts as a list.
bool holdsList(const SourceOpener& open);

}  // namespace kestran::files
