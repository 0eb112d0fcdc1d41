#pragma once
// kestran-files check: the findings of each list, one line each.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kCheckUsage;
int checkCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
