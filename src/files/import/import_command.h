#pragma once
// kestran-files import: a mailing list made from a CSV file, to standard output.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kImportUsage;
int importCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
