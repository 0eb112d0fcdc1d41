// kestran-files: checks mailing lists against the program's own reading rules, makes lists from CSV
// and CSV from lists, and cleans word-processor document files into plain text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.h"
#include "files/check_command.h"
#include "files/command_line.h"
#include "files/convert_commands.h"

namespace {

using namespace kestran::files;

constexpr const char* kUsage =
    "usage: kestran-files COMMAND [ARGUMENTS]\n"
    "\n"
    "The companion of KESTRAN for its mailing lists and letters:\n"
    "  check LIST...   report what the program would read differently from what the list means\n"
    "  import CSV      write a mailing list made from a CSV file to standard output\n"
    "  export LIST     write the entries of a mailing list as CSV to standard output\n"
    "  unws FILE       write a word processor's document file as plain text to standard output\n"
    "\n"
    "kestran-files COMMAND --help describes each command.\n"
    "Exit status: 0 done (check: nothing found), 1 check found something, 2 a usage error or a\n"
    "file that cannot be read.\n";

bool wantsHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == kHelpOption || argument == "-h") return true;
  }
  return false;
}

struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>&);
  const char* usage;
};

const Command kCommands[] = {
    {"check", checkCommand, kCheckUsage},
    {"import", importCommand, kImportUsage},
    {"export", exportCommand, kExportUsage},
    {"unws", unwsCommand, kUnwsUsage},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kUsageError;
  }
  const std::string_view name = argv[1];
  if (name == kHelpOption || name == "-h") {
    std::fputs(kUsage, stdout);
    return kClean;
  }
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    if (wantsHelp(arguments)) {
      std::fputs(command.usage, stdout);
      return kClean;
    }
    int status = kUsageError;
    try {
      status = command.run(arguments);
    } catch (const kestran::FatalStop& stop) {
      // The readers stop on a fault of the disk itself, which the host reported.
      say(stop.message);
      return kUsageError;
    }
    if (std::fflush(stdout) != 0) {
      say(std::string("standard output: ") + std::strerror(errno));
      return kUsageError;
    }
    return status;
  }
  return usageError("unknown command \"" + std::string(name) + "\"", kUsage);
}
