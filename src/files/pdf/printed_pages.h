#pragma once
// Printed output, as KESTRAN sends it to its printer (code page 437, every line ended by CR LF),
// laid on pages as a line printer lays it: ten characters and six lines to the inch, line 1 at the
// top edge and column 1 at the left edge, a page every so many lines; or the whole page moved, by a
// printer's offset or to lay a letter's address into an envelope's window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "files/io/output.h"
#include "files/paper/paper.h"

namespace kestran::files {

struct PageLayout {
  Paper paper;
  int linesPerPage = 0;
  bool linesGiven = false;  // --lines: the user chose the page's length, and no other paper is named
  // The move of every page, in points: right and down. With a move, what passes the printer's
  // margin is told.
  double shiftX = 0, shiftY = 0;
  bool moved = false;
  // The window each letter's address must lie in.
  std::optional<Window> window;
};

struct PrintedPages {
  int pages = 0;
  // Said on standard error, one a line: what is cut off or does not fit; any of them is status 1.
  std::vector<std::string> findings;
};

// Reads the printed output and writes its PDF to `out`. Pages that hold nothing but empty lines at
// the end are left out. A line is cut at the edge of the last character that fits, and the text
// layer holds what is drawn. Bytes that are not printed text (a NUL, a control character, a CR that
// ends no line), and an input with no printed character, are a FilesError naming the place; `out`
// may then have been given part of a PDF.
PrintedPages printedPagesToPdf(ByteSource& printed, const PageLayout& layout, const BytesSink& out,
                               const std::string& title);

}  // namespace kestran::files
