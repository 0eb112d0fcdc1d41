/*
 * Runs three conversions for the command line, each taking its arguments, sending the converted
 * bytes to standard output and speaking to the user on standard error. A command checks its
 * arguments first, then reads and converts, and writes once the whole result is in memory, so a
 * FilesError before that leaves standard output empty. Such an error becomes a message and the
 * status kUsageError; success gives kClean, with or without notes. Import goes one step further
 * and runs the list it wrote through checkList.
 */
#include "files/convert_commands.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/numbers.h"
#include "files/byte_sources.h"
#include "files/command_line.h"
#include "files/csv_export.h"
#include "files/csv_import.h"
#include "files/files_error.h"
#include "files/list_check.h"
#include "files/unws.h"

namespace kestran::files {

namespace {

constexpr std::string_view kImportResultName = "<stdout>";

}  // namespace

const char* const kImportUsage =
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

const char* const kExportUsage =
    "usage: kestran-files export LIST\n"
    "\n"
    "Writes the entries of the mailing list as CSV (UTF-8) to standard output: a header row\n"
    "number,line 1,...,line K,salutation with K the most address lines of any entry, then one row\n"
    "per entry in file order; the RET entry is the row numbered RET.\n"
    "\n"
    "Exit status: 0 written, 2 a usage error or a file that cannot be read.\n";

const char* const kUnwsUsage =
    "usage: kestran-files unws FILE\n"
    "\n"
    "Writes a document file of a word processor's document mode as plain text with CR LF line ends\n"
    "to standard output: high bits are cleared, soft line ends stay line ends, soft spaces become\n"
    "spaces, a soft hyphen is kept as \"-\" at the end of a line and dropped elsewhere, print controls\n"
    "are dropped, dot-command lines are kept, and a Ctrl-Z ends the text.\n"
    "\n"
    "Exit status: 0 written, 2 a usage error or a file that cannot be read.\n";

int importCommand(const std::vector<std::string>& arguments) {
  // Options and file names may come in any order. A repeated option overwrites the earlier value,
  // while file names are collected and counted after the loop.
  ImportOptions options;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    std::string value;
    bool hasValue = false;
    // Only a word that starts with "--" is split, so a file called a=b.csv stays whole. The first
    // "=" divides it: "--salutation=A=B" gives the value "A=B".
    if (const std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      // Kept apart from the value itself, because "--lines=" has a value, the empty one, and must
      // not take the next word as well.
      hasValue = true;
    }
    const bool takesValue = argument == "--lines" || argument == "--salutation" || argument == "--return" ||
                            argument == "--first-number";
    // A word that is no known option is a file name unless it starts with "--"; one with a single
    // dash, such as "-x", counts as a file name too.
    if (!takesValue) {
      if (argument.starts_with("--")) return usageError("import has no option " + argument, kImportUsage);
      files.push_back(argument);
      continue;
    }
    if (!hasValue) {
      if (i + 1 == arguments.size()) return usageError(argument + " needs a value", kImportUsage);
      // Steps over the value so that the loop does not read it again. The next word is taken
      // whatever it looks like, even if it starts with "--".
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
      // strtol stops at the first character it cannot use, so "12x" leaves end at the "x" and is
      // refused, as is "0" for being below 1. isCountable sets the upper limit.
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
    // Reading and converting are caught apart because their messages differ: here the error's own
    // text is said alone, below it follows the path.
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
  // Comes after importCsv has returned, because the import can still refuse the CSV after its last
  // row.
  write(result.list);
  for (const std::string& note : result.notes) say(path + ": " + note);
  // The list just written, read back by the program's rules: what a user would find only on paper.
  for (const Finding& finding : checkList([&] { return memorySource(result.list); })) {
    // Findings go to standard error, so that standard output holds nothing but the list. They
    // leave the exit status at kClean, for the list was written.
    std::fputs(findingLine(kImportResultName, finding).c_str(), stderr);
  }
  return kClean;
}

int exportCommand(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usageError("export needs one LIST", kExportUsage);
  const std::string& path = arguments.front();
  try {
    openHostPath(path);  // a missing file is reported by its host name before any reading
    // SingleFile gets a way to open the path rather than an open file. The lambda refers to path,
    // which lives in the caller's arguments and so outlasts the list.
    SingleFile list([&] { return openHostPath(path); });
    const ExportResult result = exportCsv(list);
    // The CSV goes out before the notes. An entry cut short by the end of the file is a note, not
    // an error, and the status stays kClean.
    write(result.csv);
    for (const std::string& note : result.notes) say(path + ": " + note);
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  return kClean;
}

int unwsCommand(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usageError("unws needs one FILE", kUnwsUsage);
  try {
    // The file is read and converted in full before write is called, so an error in either step
    // leaves standard output empty.
    write(unws(readHostFile(arguments.front())));
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  return kClean;
}

}  // namespace kestran::files
