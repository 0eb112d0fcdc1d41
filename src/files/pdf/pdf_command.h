#pragma once
// kestran-files pdf: printed output (a printer file such as printer.txt, or a print command's
// standard input) made into a PDF, a page for each sheet or envelope.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kPdfUsage;
int pdfCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
