#pragma once
// kestran-files export: the entries of a mailing list as CSV, to standard output.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kExportUsage;
int exportCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
