#include "files/export/export_command.h"

#include "files/io/aside_file.h"
#include "files/io/byte_sources.h"
#include "files/cli/command_line.h"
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
    "Exit status: 0 written; 2 a usage error or a file that cannot be read.\n";

int exportCommand(const std::vector<std::string>& arguments) {
  std::string path;
  std::string output;  // empty: standard output
  try {
    const ParsedArguments parsed = parseArguments("export", arguments, {{"output", true, 'o'}});
    for (const ParsedOption& option : parsed.options) output = option.value;
    if (parsed.operands.size() != 1) throw UsageProblem{"export needs one LIST"};
    path = parsed.operands.front();
  } catch (const UsageProblem& problem) {
    return usageError(problem.message, kExportUsage);
  }
  try {
    openHostPath(path);  // a missing file is reported by its host name before any reading
    SingleFile list([&] { return openHostPath(path); });
    AsideFile csv(output);
    const std::vector<std::string> notes = exportCsv(list, [&](std::string_view bytes) { csv.write(bytes); });
    csv.deliver();
    for (const std::string& note : notes) say(path + ": " + note);
  } catch (const FilesError& error) {
    say(error.message);
    return kUsageError;
  }
  return kClean;
}

}  // namespace kestran::files
