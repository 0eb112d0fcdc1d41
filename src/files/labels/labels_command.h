#pragma once
// kestran-files labels: address labels for the entries of a mailing list, as a PDF of label sheets,
// or as printed lines for continuous label stock in a line printer.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kLabelsUsage;
int labelsCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
