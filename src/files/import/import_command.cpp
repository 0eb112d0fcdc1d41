#include "files/import/import_command.h"

#include <cstdio>
#include <cstdlib>

#include "files/check/list_check.h"
#include "files/cli/command_line.h"
#include "files/import/csv_import.h"
#include "files/io/aside_file.h"
#include "files/io/byte_sources.h"
#include "files/io/encodings.h"
#include "files/io/files_error.h"

namespace kestran::files {

namespace {

constexpr std::string_view kImportResultName = "<stdout>";
constexpr std::string_view kNeedsOneCsv = "import needs an address book: a CSV, vCard or LDIF file";
constexpr std::string_view kFirstNumberRange = "--first-number needs a whole number from 1 to 16777215";
constexpr std::string_view kAddressForm = "--address needs business, home or other";
constexpr std::string_view kSortForm = "--sort needs postcode or name";
constexpr std::string_view kSeparatorForm =
    "--separator needs one character (a comma, a semicolon, or tab), not a quote or a line end";

std::optional<char> separatorNamed(const std::string& value) {
  if (value == "tab" || value == "TAB" || value == "\\t") return '\t';
  if (value.size() != 1 || value == "\"" || value == "\r" || value == "\n") return std::nullopt;
  return value.front();
}

}  // namespace

const char* const kImportUsage =
    "usage: kestran-files import [OPTIONS] BOOK...\n"
    "\n"
    "Writes one mailing list made from the address books to standard output, in\n"
    "code page 437 with CR LF line ends. Each BOOK is a CSV file whose first row\n"
    "names the columns, a vCard file (2.1, 3.0 or 4.0) or an LDIF file, told apart\n"
    "by what it holds; every row, card or entry becomes an entry: its number and\n"
    "\"*\", its address lines, \"-\", its salutation. Duplicates are merged across\n"
    "the files, and the entries are numbered in one run.\n"
    "\n"
    "  --lines 'T|T|...'   the address lines, each a template in which {Column}\n"
    "                      stands for the row's cell of that column; a line whose\n"
    "                      cells are all empty is left out, and blanks left over\n"
    "                      are squeezed. Column names without braces, separated\n"
    "                      by commas, take each column as a line of its own.\n"
    "  --salutation T      the salutation template (default: Dear {C}:, with C the\n"
    "                      names of a contact export, else the first column named\n"
    "                      like a name, else the first column of the lines); when\n"
    "                      its cells are all empty, the default is taken, and when\n"
    "                      that is empty too, \"Dear Sir or Madam:\"\n"
    "  --return 'L|L|...'  a RET entry with these lines, first in the list\n"
    "  --first-number N    number the entries from N (default 1, or the next\n"
    "                      multiple of 100 above every number a line starts with\n"
    "                      when such a number could start a wrong envelope)\n"
    "  --address KIND      business, home or other: the address each entry takes\n"
    "                      when its row has it (default: business, else home,\n"
    "                      else other; a web mail export's first address)\n"
    "  --sort KEY          postcode or name (family, then given name): the order of\n"
    "                      the entries before they are numbered\n"
    "  --separator C       the field separator: , or ; or tab or another character\n"
    "                      (default: as a first line sep=C says, else the one of\n"
    "                      , ; and tab that the first line holding one holds\n"
    "                      most of)\n"
    "  --encoding NAME     the file's character set for iconv, such as\n"
    "                      windows-1252, latin1, SHIFT_JIS or UTF-16 (default\n"
    "                      UTF-8, or UTF-16 where a byte-order mark says so;\n"
    "                      for vCard, the values whose CHARSET= names none)\n"
    "  --strict            exit with 1 when check finds anything in the list\n"
    "  -o, --output FILE   write the list to FILE, which is replaced only when the\n"
    "                      list was made whole: a refusal leaves FILE as it was\n"
    "  -h, --help          this help\n"
    "\n"
    "Without --lines, columns are read by what their names mean, in the words of\n"
    "web mail and desktop contact exports (English, German and Japanese) and of\n"
    "plain spreadsheets; those of kestran-files export keep their numbers. Each\n"
    "entry takes one whole address: the name on one line, the company on a\n"
    "business address only, a second address line (Apt, Suite, Address 2, ...)\n"
    "after the street, the town, region and postcode in the postal format of its\n"
    "country (named by code or by name in many languages), the country last.\n"
    "vCard's N, ORG, ADR (PREF first) and LABEL are read, TITLE never as the name;\n"
    "LDIF's home and work attributes, base64 values included. A cell that repeats\n"
    "what others hold (a whole address in a street cell, a full name beside its\n"
    "parts) is used once, and one note names the columns with values that reach\n"
    "no envelope. Rows without a street, PO box, postcode or town are left out,\n"
    "and so are rows with the same name and address as an earlier one; lines too\n"
    "long for a #10 envelope are broken at a blank. Lines before the header row\n"
    "are passed over. Standard error says which columns, as an option to copy, and\n"
    "notes each row changed or left out (the header row is row 1); then come the\n"
    "findings of check on the list written, as <stdout>:LINE: message.\n"
    "\n"
    "Exit status: 0 the list was written; 1 with --strict, the list was written\n"
    "and check found something in it; 2 a usage error, a file that cannot be\n"
    "read, an unknown column, text that is not UTF-8 (or not of the set named),\n"
    "a malformed CSV, a row too long for any CSV, or entry numbers past 16777215\n"
    "(nothing is written then).\n";

int importCommand(const std::vector<std::string>& arguments) {
  ImportOptions options;
  bool strict = false;
  std::vector<std::string> paths;
  std::string output;  // empty: standard output
  try {
    const ParsedArguments parsed = parseArguments("import", arguments,
                                                  {{"lines", true},
                                                   {"salutation", true},
                                                   {"return", true},
                                                   {"first-number", true},
                                                   {"separator", true},
                                                   {"encoding", true},
                                                   {"address", true},
                                                   {"sort", true},
                                                   {"strict", false},
                                                   {"output", true, 'o'}});
    for (const ParsedOption& option : parsed.options) {
      const std::string& value = option.value;
      if (option.name == "lines") {
        options.lines = value;
      } else if (option.name == "salutation") {
        options.salutation = value;
      } else if (option.name == "return") {
        options.returnAddress = split(value, '|');
      } else if (option.name == "first-number") {
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || number < 1 || number > kHighestEntryNumber) {
          throw UsageProblem{std::string(kFirstNumberRange)};
        }
        options.firstNumber = number;
      } else if (option.name == "separator") {
        options.reading.separator = separatorNamed(value);
        if (!options.reading.separator) throw UsageProblem{std::string(kSeparatorForm)};
      } else if (option.name == "encoding") {
        try {
          requireKnownEncoding(value);
        } catch (const FilesError& error) {
          throw UsageProblem{error.message};
        }
        options.reading.encoding = value;
      } else if (option.name == "address") {
        if (value == "business") {
          options.address = AddressWanted::Business;
        } else if (value == "home") {
          options.address = AddressWanted::Home;
        } else if (value == "other") {
          options.address = AddressWanted::Other;
        } else {
          throw UsageProblem{std::string(kAddressForm)};
        }
      } else if (option.name == "sort") {
        if (value == "postcode") {
          options.order = EntryOrder::Postcode;
        } else if (value == "name") {
          options.order = EntryOrder::Name;
        } else {
          throw UsageProblem{std::string(kSortForm)};
        }
      } else if (option.name == "strict") {
        strict = true;
      } else if (option.name == "output") {
        output = value;
      }
    }
    if (parsed.operands.empty()) throw UsageProblem{std::string(kNeedsOneCsv)};
    paths = parsed.operands;
  } catch (const UsageProblem& problem) {
    return usageError(problem.message, kImportUsage);
  }

  // One file names itself in front of each note; several name theirs in the notes themselves.
  const std::string prefix = paths.size() == 1 ? paths.front() + ": " : "";
  std::vector<std::unique_ptr<ByteSource>> sources;
  std::vector<BookInput> books;
  try {
    for (const std::string& path : paths) {
      sources.push_back(openHostPath(path));
      books.push_back({paths.size() == 1 ? "" : path, sources.back().get()});
    }
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  std::vector<Finding> findings;
  try {
    // The list waits aside until the last row is read: a fault in any row writes nothing.
    AsideFile list(output);
    const ImportOutcome outcome = importBooks(
        books, options, [&](std::string_view bytes) { list.write(bytes); },
        [&](const std::string& note) { say(prefix + note); });
    list.deliver();
    // The list just written, read back by the program's rules: what a user would find only on paper.
    findings = checkList([&] { return list.open(); });
    for (const Finding& finding : findings) {
      std::fputs(findingLine(output.empty() ? kImportResultName : output, finding).c_str(), stderr);
    }
    for (const std::string& advice : outcome.advice) say(prefix + advice);
  } catch (const FilesError& error) {
    say(prefix + error.message);
    return kUsageError;
  }
  return strict && !findings.empty() ? kFindings : kClean;
}

}  // namespace kestran::files
