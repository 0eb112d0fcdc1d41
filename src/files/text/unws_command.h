#pragma once
// kestran-files unws: a word processor's document file as plain text, to standard output.
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kUnwsUsage;
int unwsCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
