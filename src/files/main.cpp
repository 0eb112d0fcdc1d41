// kestran-files: checks mailing lists against the program's own reading rules, makes lists from CSV
// and CSV from lists, and cleans word-processor document files into plain text.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.h"
#include "console/numbers.h"
#include "files/byte_sources.h"
#include "files/csv_export.h"
#include "files/csv_import.h"
#include "files/files_error.h"
#include "files/list_check.h"
#include "files/unws.h"

namespace {

using namespace kestran::files;

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kProgram = "kestran-files";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kImportResultName = "<stdout>";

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

constexpr const char* kCheckUsage =
    "usage: kestran-files check LIST...\n"
    "\n"
    "Reads each mailing list by the rules KESTRAN itself follows and prints one line per finding,\n"
    "FILE:LINE: message, with LINE as an editor counts lines. It reports envelope numbers that\n"
    "would start at a line other than their header (with the return address and without), headers\n"
    "that letters can never reach (out of order, duplicates, address or salutation lines ending in\n"
    "\"*\"), entries without their \"-\" or salutation, a RET entry that is not the first or a second\n"
    "one, lines of 255 characters or more, bare LF line ends, NUL bytes, a Ctrl-Z before the end of\n"
    "the file, and header numbers that are not whole or are 2^24 or more.\n"
    "\n"
    "Exit status: 0 nothing found, 1 something found, 2 a usage error or a file that cannot be read.\n";

constexpr const char* kImportUsage =
    "usage: kestran-files import [--lines COLUMNS] [--salutation TEMPLATE] [--return \"LINE|LINE|...\"]\n"
    "                            [--first-number N] CSV\n"
    "\n"
    "Writes a mailing list (code page 437, CR LF line ends) made from the CSV file to standard output.\n"
    "The first row of the CSV names the columns; each further row becomes an entry numbered from N\n"
    "(default 1): its number and \"*\", the cells of the COLUMNS (names separated by commas) as\n"
    "address lines, empty cells left out, then \"-\" and the salutation. Without --lines the columns\n"
    "whose names look like name, company, street or address, city or town, state or region, postcode\n"
    "or zip, and country are taken, in that order. In TEMPLATE, {Column} stands for the row's cell;\n"
    "the default is \"Dear {C}:\", C the first column named like a name, else the first address\n"
    "column. --return puts a RET entry with those lines first. Characters that code page 437 lacks\n"
    "are transliterated, rows without an address skipped, each with a note on standard error, where\n"
    "the findings of check on the list written follow.\n"
    "\n"
    "Exit status: 0 the list was written, 2 a usage error, a file that cannot be read, an unknown\n"
    "column, text that is not UTF-8 or a malformed CSV (nothing is written then).\n";

constexpr const char* kExportUsage =
    "usage: kestran-files export LIST\n"
    "\n"
    "Writes the entries of the mailing list as CSV (UTF-8) to standard output: a header row\n"
    "number,line 1,...,line K,salutation with K the most address lines of any entry, then one row\n"
    "per entry in file order; the RET entry is the row numbered RET.\n"
    "\n"
    "Exit status: 0 written, 2 a usage error or a file that cannot be read.\n";

constexpr const char* kUnwsUsage =
    "usage: kestran-files unws FILE\n"
    "\n"
    "Writes a document file of a word processor's document mode as plain text with CR LF line ends\n"
    "to standard output: high bits are cleared, soft line ends stay line ends, soft spaces become\n"
    "spaces, a soft hyphen is kept as \"-\" at the end of a line and dropped elsewhere, print controls\n"
    "are dropped, dot-command lines are kept, and a Ctrl-Z ends the text.\n"
    "\n"
    "Exit status: 0 written, 2 a usage error or a file that cannot be read.\n";

void say(std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kProgram.size()), kProgram.data(),
               static_cast<int>(message.size()), message.data());
}

void write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int usageError(std::string_view message, const char* usage) {
  say(message);
  std::fputs(usage, stderr);
  return kUsageError;
}

bool wantsHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == kHelpOption || argument == "-h") return true;
  }
  return false;
}

std::string findingLine(std::string_view file, const Finding& finding) {
  return std::string(file) + ":" + std::to_string(finding.line) + ": " + finding.message + "\n";
}

int check(const std::vector<std::string>& lists) {
  if (lists.empty()) return usageError("check needs at least one LIST", kCheckUsage);
  int status = kClean;
  for (const std::string& path : lists) {
    try {
      const std::vector<Finding> findings = checkList([&] { return openHostPath(path); });
      for (const Finding& finding : findings) write(findingLine(path, finding));
      if (!findings.empty() && status == kClean) status = kFindings;
    } catch (const FilesError& error) {
      say(error.message);
      status = kUsageError;
    }
  }
  return status;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t at = text.find(separator);
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

int import(const std::vector<std::string>& arguments) {
  ImportOptions options;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    std::string value;
    bool hasValue = false;
    if (const std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      hasValue = true;
    }
    const bool takesValue = argument == "--lines" || argument == "--salutation" || argument == "--return" ||
                            argument == "--first-number";
    if (!takesValue) {
      if (argument.starts_with("--")) return usageError("import has no option " + argument, kImportUsage);
      files.push_back(argument);
      continue;
    }
    if (!hasValue) {
      if (i + 1 == arguments.size()) return usageError(argument + " needs a value", kImportUsage);
      value = arguments[++i];
    }
    if (argument == "--lines") {
      options.lineColumns = split(value, ',');
    } else if (argument == "--salutation") {
      options.salutation = value;
    } else if (argument == "--return") {
      options.returnAddress = split(value, '|');
    } else {
      char* end = nullptr;
      const long number = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || number < 1 || !kestran::isCountable(static_cast<double>(number))) {
        return usageError("--first-number needs a whole number from 1 to 16777215", kImportUsage);
      }
      options.firstNumber = static_cast<int>(number);
    }
  }
  if (files.size() != 1) return usageError("import needs one CSV file", kImportUsage);

  const std::string& path = files.front();
  std::string csv;
  try {
    csv = readHostFile(path);
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  ImportResult result;
  try {
    result = importCsv(csv, options);
  } catch (const FilesError& error) {
    say(path + ": " + error.message);
    return kUsageError;
  }
  write(result.list);
  for (const std::string& note : result.notes) say(path + ": " + note);
  // The list just written, read back by the program's rules: what a user would find only on paper.
  for (const Finding& finding : checkList([&] { return memorySource(result.list); })) {
    std::fputs(findingLine(kImportResultName, finding).c_str(), stderr);
  }
  return kClean;
}

int exportList(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usageError("export needs one LIST", kExportUsage);
  const std::string& path = arguments.front();
  try {
    openHostPath(path);  // a missing file is reported by its host name before any reading
    SingleFile list([&] { return openHostPath(path); });
    const ExportResult result = exportCsv(list);
    write(result.csv);
    for (const std::string& note : result.notes) say(path + ": " + note);
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  return kClean;
}

int cleanDocument(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usageError("unws needs one FILE", kUnwsUsage);
  try {
    write(unws(readHostFile(arguments.front())));
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  return kClean;
}

struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>&);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"check", check, kCheckUsage},
    {"import", import, kImportUsage},
    {"export", exportList, kExportUsage},
    {"unws", cleanDocument, kUnwsUsage},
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
