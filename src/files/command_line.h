#pragma once
// What every kestran-files command shares on its command line: exit statuses, how it speaks to the
// user, and how a refusal is reported.
#include <string>
#include <string_view>
#include <vector>

#include "files/list_check.h"

namespace kestran::files {

inline constexpr int kClean = 0;
inline constexpr int kFindings = 1;
inline constexpr int kUsageError = 2;

inline constexpr std::string_view kProgram = "kestran-files";
inline constexpr std::string_view kHelpOption = "--help";

// "kestran-files: message" on standard error.
void say(std::string_view message);
// Bytes to standard output.
void write(std::string_view bytes);
// Says the message, then the command's usage, on standard error; returns kUsageError.
int usageError(std::string_view message, const char* usage);
// "FILE:LINE: message" and a line feed.
std::string findingLine(std::string_view file, const Finding& finding);
// The pieces of `text` between separators (one piece, the whole text, when there is none).
std::vector<std::string> split(std::string_view text, char separator);

}  // namespace kestran::files
