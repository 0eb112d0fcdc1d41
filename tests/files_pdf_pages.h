#pragma once
// A PDF read back as a user reads it: pdfinfo's page count and sizes, and pdftotext -bbox's words
// with the box each stands in, for the tests of kestran-files pdf and labels.
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kestran::testing {

struct PdfWord {
  int page;  // from 0
  double xMin, yMin, xMax, yMax;
  std::string text;  // UTF-8
};

struct PdfRead {
  int pages = 0;                                 // as pdfinfo counts them
  std::vector<std::pair<double, double>> sizes;  // width and height of each page, in points
  std::vector<PdfWord> words;
};

// Reads the PDF with pdfinfo and pdftotext -bbox.
PdfRead readPdf(const std::filesystem::path& pdf);

// A word where a line printer puts it: page, line and column (each from 0) and its text.
using PlacedWord = std::tuple<int, int, int, std::string>;

// The words of printed output (code page 437, CR LF), each at its page, line and column, with
// `linesPerPage` lines to a page.
std::multiset<PlacedWord> printedWords(const std::string& printed, int linesPerPage);

// The words of a PDF made at ten characters and six lines to the inch, placed by their boxes: a
// word whose left edge is not on a column, or whose box is not within a line, is a test failure.
std::multiset<PlacedWord> placedWords(const PdfRead& pdf);

// Whether poppler-utils' pdfinfo and pdftotext are there.
bool canReadPdf();

// Whether the built kestran-files finds a font to make a PDF with (fonts-dejavu-core).
bool hasPdfFont();

}  // namespace kestran::testing
