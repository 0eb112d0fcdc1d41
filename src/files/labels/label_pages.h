#pragma once
// Address labels laid out: on sheets of labels in a PDF, or one across as printed lines.
#include <string>
#include <vector>

#include "files/labels/label_sheets.h"
#include "files/labels/list_addresses.h"
#include "files/io/output.h"

namespace kestran::files {

// Each address on a label of its own, from place `start` (from 0) of the first sheet on, across and
// then down. The text is set a little inside its label, at the largest size up to 12 pt that fits
// all its lines; an address that does not fit even at the smallest size, 7 pt, is set at that size
// and cut to the label, and a note for it goes to `note`. Returns the sheets made.
int labelSheetsToPdf(const std::vector<const ListAddress*>& addresses, const LabelSheet& sheet, int start,
                     const BytesSink& out, const NoteSink& note, const std::string& title);

// Each address as `linesPerLabel` printed lines (code page 437, CR LF), cut to that many with a note.
void labelsToText(const std::vector<const ListAddress*>& addresses, int linesPerLabel, const BytesSink& out,
                  const NoteSink& note);

inline constexpr double kLargestLabelSize = 12;
inline constexpr double kSmallestLabelSize = 7;

}  // namespace kestran::files
