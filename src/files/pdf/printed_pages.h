#pragma once
// Printed output, as KESTRAN sends it to its printer (code page 437, every line ended by CR LF),
// laid on pages as a line printer lays it: ten characters and six lines to the inch, line 1 at the
// top edge and column 1 at the left edge, a page every so many lines.
#include <cstdint>
#include <optional>
#include <string>

#include "console/dos_files.h"
#include "files/paper/paper.h"
#include "files/io/output.h"

namespace kestran::files {

struct PrintedPages {
  int pages = 0;
  // Said on standard error: the first line wider than the paper, and how many more there were.
  std::optional<std::string> wideLines;
};

// Reads the printed output and writes its PDF to `out`, `linesPerPage` lines to a page of the paper.
// Pages that hold nothing but empty lines at the end are left out. Bytes that are not printed text
// (a NUL, a control character, a CR that ends no line), and an input with no printed character, are
// a FilesError naming the place; `out` may then have been given part of a PDF.
PrintedPages printedPagesToPdf(ByteSource& printed, const Paper& paper, int linesPerPage,
                               const BytesSink& out, const std::string& title);

}  // namespace kestran::files
