// kestran-files: checks mailing lists against the program's own reading rules, makes lists from CSV
// and CSV from lists, turns text files into the program's code page and back, and cleans
// word-processor document files into plain text.
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.h"
#include "console/message_text.h"
#include "files/check/check_command.h"
#include "files/export/export_command.h"
#include "files/import/import_command.h"
#include "files/cli/command_line.h"
#include "files/cli/standard_output.h"
#include "files/labels/labels_command.h"
#ifdef KESTRAN_FILES_PDF
#include "files/pdf/pdf_command.h"
#endif
#include "files/text/text_command.h"
#include "files/text/unws_command.h"
#include "version.h"

namespace {

using namespace kestran::files;

constexpr std::string_view kUnknownOption = "unknown option {}";
constexpr std::string_view kUnknownCommand = "unknown command \"{}\"";

// The adjacent literals join into one string, and the preprocessor decides which pieces it holds.
// Each branch of the exit status text has to continue the sentence before it and lead into "; 2 a
// usage", so a change to one branch needs a matching look at the other.
constexpr const char* kUsage =
    "usage: kestran-files COMMAND [ARGUMENTS]\n"
    "       kestran-files -h | --help | --version\n"
    "\n"
    "The companion of KESTRAN for its mailing lists and letters:\n"
    "  check FILE...  report what would misprint in a mailing list or a letter\n"
    "  import CSV     write a mailing list made from a CSV file or contact export\n"
    "  export LIST    write the entries of a mailing list as CSV\n"
    "  text FILE      write a UTF-8 text file as KESTRAN reads it (code page 437,\n"
    "                 CR LF line ends), or with --to-utf8 the other way\n"
    "  unws FILE      write a word processor's document file as plain text\n"
#ifdef KESTRAN_FILES_PDF
    "  pdf FILE       make a PDF of printed output such as printer.txt, a page\n"
    "                 for each sheet or envelope, on letter, A4 or another paper\n"
    "  labels LIST    make a PDF of address labels, one for each entry, on a\n"
    "                 sheet of labels (or with --text, printed lines for labels\n"
    "                 on continuous stock)\n"
#else
    "  labels LIST    with --text, printed lines for address labels on\n"
    "                 continuous stock, one for each entry\n"
#endif
    "Each writes to standard output, or with -o to a file (import, export, text,\n"
    "pdf, labels); kestran-files COMMAND --help describes it.\n"
    "\n"
    "  -h, --help     this help\n"
    "  --version      the program's name and version\n"
    "\n"
    "Exit status: 0 done (check: nothing found); 1 check found something, or\n"
    "import --strict wrote a list in which check found something"
#ifdef KESTRAN_FILES_PDF
    ", or pdf or labels\n"
    "cut something off, or labels found something in the list"
#else
    ", or labels\n"
    "cut something off or found something in the list"
#endif
    "; 2 a usage\n"
    "error, a file that cannot be read or converted, or an output that cannot be\n"
    "written (standard output too), when nothing is delivered. Notes never change\n"
    "the status. A pipe or a FIFO is read once; one that has not ended after 4 GiB\n"
    "(KESTRAN_FILES_INPUT_LIMIT bytes) is refused.\n";

bool isHelp(std::string_view argument) {
  return argument == kHelpOption || argument == kShortHelpOption;
}

// --help or -h among the options of a command, before any "--".
bool wantsHelp(const std::vector<std::string>& arguments) {
  // Arguments are compared whole and in order, without knowing which options take a value: "-o -h"
  // counts as a request for help, while "-- -h" does not, because the scan ends at "--".
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (isHelp(argument)) return true;
  }
  return false;
}

// One row ties the word typed to the function that does the work, whose result becomes the exit
// status, and to the text printed for its help.
struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>&);
  const char* usage;
};

// The lookup in run goes through these rows by exact name. In a build without KESTRAN_FILES_PDF
// the pdf row is absent, so "pdf" ends as an unknown command, in step with the usage text that
// leaves it out.
const Command kCommands[] = {
    {"check", checkCommand, kCheckUsage},    {"import", importCommand, kImportUsage},
    {"export", exportCommand, kExportUsage}, {"text", textCommand, kTextUsage},
    {"unws", unwsCommand, kUnwsUsage},
    {"labels", labelsCommand, kLabelsUsage},
#ifdef KESTRAN_FILES_PDF
    {"pdf", pdfCommand, kPdfUsage},
#endif
};

// The program's own words and the command named; the status before standard output is closed.
int run(int argc, char** argv) {
  // This has to come before argv[1] is read as a name.
  if (argc < 2) return usageError("a COMMAND is needed", kUsage);
  const std::string_view name = argv[1];
  // Help and --version are matched before the test for a leading "-", which would otherwise refuse
  // them as unknown options.
  if (isHelp(name)) {
    write(kUsage);
    return kClean;
  }
  if (name == "--version") {
    write(std::string(kProgram) + " " + kestran::kVersion + "\n");
    return kClean;
  }
  if (name.starts_with("-")) return usageError(kestran::filledInOrder(kUnknownOption, {kestran::visibleText(name)}), kUsage);
  // The copy starts after the command's name, so a command sees its own arguments alone; with argc
  // 2 the range is empty.
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    // Help is settled before the command runs, so it is given with status kClean even when other
    // arguments are wrong.
    if (wantsHelp(arguments)) {
      write(command.usage);
      return kClean;
    }
    try {
      return command.run(arguments);
    } catch (const kestran::FatalStop& stop) {
      // The readers stop on a fault of the disk itself, which the host reported.
      say(stop.message);
      return kUsageError;
    }
  }
  // A matching row always leaves the loop by a return or an exception, so this is reached only
  // when no name matched. An empty name also ends here.
  return usageError(kestran::filledInOrder(kUnknownCommand, {kestran::visibleText(name)}), kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  // The failing status is set first because a StandardOutputFault leaves run before the
  // assignment; the value then stays kUsageError.
  int status = kUsageError;
  try {
    status = run(argc, argv);
  } catch (const StandardOutputFault&) {
    // told as standard output is closed
  }
  // Both a normal return and a caught output fault come through here, and the process exits with
  // what this call returns, not directly with run's status.
  return closeStandardOutput(status);
}
