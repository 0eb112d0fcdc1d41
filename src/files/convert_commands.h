#pragma once
// The kestran-files commands that turn one kind of file into another: import (CSV to a list),
// export (a list to CSV) and unws (a word processor's document to plain text).
#include <string>
#include <vector>

namespace kestran::files {

extern const char* const kImportUsage;
extern const char* const kExportUsage;
extern const char* const kUnwsUsage;

int importCommand(const std::vector<std::string>& arguments);
int exportCommand(const std::vector<std::string>& arguments);
int unwsCommand(const std::vector<std::string>& arguments);

}  // namespace kestran::files
