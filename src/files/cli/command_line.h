#pragma once
// What every kestran-files command shares on its command line: exit statuses, how it speaks to the
// user, how its options are read, and how a refusal is reported.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "files/list/finding.h"

namespace kestran::files {

inline constexpr int kClean = 0;
inline constexpr int kFindings = 1;
inline constexpr int kUsageError = 2;

inline constexpr std::string_view kProgram = "kestran-files";
inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kShortHelpOption = "-h";

// "kestran-files: message" on standard error.
void say(std::string_view message);
// Bytes to standard output; a failed write is a StandardOutputFault (cli/standard_output.h).
void write(std::string_view bytes);
// Says the message, then the command's usage, on standard error; returns kUsageError.
int usageError(std::string_view message, const char* usage);
// "FILE: message", the name shown as a message shows the user's data (a control character as \xNN).
std::string aboutFile(std::string_view file, std::string_view message);
// "FILE:LINE: message" and a line feed.
std::string findingLine(std::string_view file, const Finding& finding);
// The pieces of `text` between separators (one piece, the whole text, when there is none).
std::vector<std::string> split(std::string_view text, char separator);

// A long option of a command: --name, or --name VALUE (also --name=VALUE); with a short name, also
// -c, or -c VALUE (also -cVALUE). A short option is reported by its long name.
struct OptionRule {
  const char* name;
  bool takesValue;
  char shortName = 0;
};

struct ParsedOption {
  std::string name;
  std::string value;
};

struct ParsedArguments {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;  // everything else; "--" ends the options
};

// A wrong argument: the message names it.
struct UsageProblem {
  std::string message;
};

// Reads a command's arguments with getopt_long, options and operands in any order. An unknown
// option, one without its value, and a value given to an option that takes none are UsageProblems.
ParsedArguments parseArguments(std::string_view command, const std::vector<std::string>& arguments,
                               std::initializer_list<OptionRule> options);

}  // namespace kestran::files
