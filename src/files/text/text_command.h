#pragma once
// kestran-files text: a text file as the program reads it (code page 437, CR LF), or with --to-utf8
// the program's files as today's tools read them.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kTextUsage;
int textCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
