/*
 * Turns one mailing list into CSV, on standard output or in a file. exportCommand hands exportList
 * to runCommand, which parses the arguments and turns a thrown fault into the exit status.
 * exportList opens the input, tests that it holds a list and only then asks for an output. The
 * rows gather there until deliver, so a fault while reading leaves the destination as it was.
 */
#include "files/export/export_command.h"

#include "console/message_text.h"
#include "files/check/list_check.h"
#include "files/cli/command_runner.h"
#include "files/export/csv_export.h"
#include "files/io/files_error.h"

namespace kestran::files {

const char* const kExportUsage =
    "usage: kestran-files export [-o FILE] LIST\n"
    "\n"
    "Writes the entries of the mailing list as CSV (UTF-8, CR LF row ends) to\n"
    "standard output (or FILE), read as a letter run reads them: a header row\n"
    "number,line 1,...,line K,salutation with K the most address lines of any\n"
    "entry, then one row per entry in file order, one address line to a cell;\n"
    "the RET entry is the row numbered RET. kestran-files import takes such a\n"
    "file back as the same list.\n"
    "\n"
    "  -o, --output FILE   write to FILE, which is replaced only when the whole list\n"
    "                      was read: a refusal leaves FILE as it was\n"
    "  -h, --help          this help\n"
    "\n"
    "Exit status: 0 written; 2 a usage error, a file that cannot be read, or one\n"
    "that is not a mailing list (nothing is written then).\n";

namespace {

constexpr std::string_view kNotAList =
    "{}: it is not a mailing list: no line of it is a header (a number and \"*\"), \"-\" or RET, so "
    "it has no entry to write";

void exportList(const ParsedArguments& parsed, CommandRun& run) {
  std::string output;  // empty: standard output
  // The command declares no option but output, so the name is not tested; of several, the last
  // FILE wins.
  for (const ParsedOption& option : parsed.options) output = option.value;
  if (parsed.operands.size() != 1) throw UsageProblem{"export needs one LIST"};
  const std::string& path = parsed.operands.front();
  InputFile& input = run.input(path);
  const SourceOpener open = input.opener();
  // A binary file or a letter would give a CSV of its header alone, as if all were well.
  if (!holdsList(open)) throw FilesError{filledInOrder(kNotAList, {visibleText(path)})};
  // The list is read once for the test above and twice by exportCsv, hence an opener and not one
  // open source.
  SingleFile list(open);
  AsideFile& csv = run.output(output);
  const std::vector<std::string> notes = exportCsv(list, [&](std::string_view bytes) { csv.write(bytes); });
  run.deliver();
  // An entry cut short still has its row; it is told as a note, so the status stays 0.
  for (const std::string& note : notes) run.note(aboutFile(path, note));
}

}  // namespace

int exportCommand(const std::vector<std::string>& arguments) {
  return runCommand("export", kExportUsage, arguments, {{"output", true, 'o'}}, exportList);
}

}  // namespace kestran::files
