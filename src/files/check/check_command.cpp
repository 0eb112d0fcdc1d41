#include "files/check/check_command.h"

#include <getopt.h>
#include <sys/stat.h>

#include <string_view>

#include "files/check/letter_check.h"
#include "files/check/list_check.h"
#include "files/cli/command_line.h"
#include "files/io/aside_file.h"
#include "files/io/byte_sources.h"
#include "files/io/files_error.h"

namespace kestran::files {

const char* const kCheckUsage =
    "usage: kestran-files check [--letter | --list] FILE...\n"
    "\n"
    "Reads each file by the rules KESTRAN itself follows and prints one line per\n"
    "finding, FILE:LINE: message, with LINE as an editor counts lines: where a\n"
    "letter or an envelope would misprint, or the program would stop.\n"
    "\n"
    "A mailing list: envelope numbers that would start at a line other than their\n"
    "header (a street line, a duplicate), headers letters can never reach (out of\n"
    "order, duplicates, lines ending in \"*\", and \"2.5*\" before \"3*\": a letter for N\n"
    "takes the first header above N - 1), entries without their \"-\" or salutation,\n"
    "an address that runs into the next header or RET entry, a RET entry that is\n"
    "not the first or a second one, RET written otherwise (\"RET \", \"Ret\") and a\n"
    "header with blanks after its \"*\", header numbers no question takes (0 and\n"
    "below, 2^24 or more), numbers that overflow, a list without entries, address\n"
    "lines that reach column 80 of a #10 envelope (45 characters from column 36),\n"
    "addresses taller than a #6 (11 lines) or #10 envelope (13), and an entry with\n"
    "the same address lines as an earlier one (case and blank runs aside).\n"
    "\n"
    "A letter: lines that reach column 80 (the text starts in column 6, so 75\n"
    "characters fit: a line of 75 is followed by an empty line, a longer one goes\n"
    "on in column 1), text after \".)\", text that looks like UTF-8, and a note when\n"
    "no \".)\" line marks the closing.\n"
    "\n"
    "Both: lines of 255 characters or more, bare LF line ends, NUL bytes, and a\n"
    "Ctrl-Z with more than Ctrl-Zs and line ends after it.\n"
    "\n"
    "  --letter   read every FILE as a letter\n"
    "  --list     read every FILE as a mailing list\n"
    "Without either, a file is a list when a line of it is a header, \"-\" or RET\n"
    "(or it is empty), and a letter otherwise.\n"
    "\n"
    "A pipe, a FIFO or /dev/stdin is read once, as a file is.\n"
    "\n"
    "Exit status: 0 nothing found (notes do not count), 1 something found,\n"
    "2 a usage error or a file that cannot be read.\n";

namespace {

enum class Reading { ByContents, Letters, Lists };

constexpr char kLetterOption = 'l';
constexpr char kListOption = 'L';

const option kOptions[] = {
    {"letter", no_argument, nullptr, kLetterOption},
    {"list", no_argument, nullptr, kListOption},
    {nullptr, 0, nullptr, 0},
};

// Why getopt_long refused an argument, said as import says it. It names a long option it does not
// know by 0, and one of its own given a value, or a short option, by the option's letter.
std::string refusal(std::string_view argument, int shortOption) {
  const std::string_view written = argument.substr(0, argument.find('='));
  if (shortOption == 0) return "check has no option " + std::string(written);
  if (argument.starts_with("--")) return std::string(written) + " takes no value";
  return "check has no option -" + std::string(1, static_cast<char>(shortOption));
}

}  // namespace

int checkCommand(const std::vector<std::string>& arguments) {
  // getopt_long takes a C argument vector; it permutes the pointers, never the strings.
  std::string name = "check";
  std::vector<char*> argv{name.data()};
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Reading reading = Reading::ByContents;
  bool both = false;
  opterr = 0;
  optind = 0;  // starts the scan afresh
  for (;;) {
    const int before = optind;
    const int option = getopt_long(static_cast<int>(argv.size() - 1), argv.data(), "", kOptions, nullptr);
    if (option == -1) break;
    if (option == kLetterOption || option == kListOption) {
      const Reading chosen = option == kLetterOption ? Reading::Letters : Reading::Lists;
      both = both || (reading != Reading::ByContents && reading != chosen);
      reading = chosen;
      continue;
    }
    // Within a cluster of short options ("-xy") the scan has not moved on to the next argument yet.
    const std::string_view argument = optind > before ? argv[optind - 1] : "-";
    return usageError(refusal(argument, optopt), kCheckUsage);
  }
  if (both) return usageError("check takes --letter or --list, not both", kCheckUsage);
  // The words of the days when check read lists only; the usage above names both kinds.
  if (optind == static_cast<int>(argv.size() - 1))
    return usageError("check needs at least one FILE", kCheckUsage);

  int status = kClean;
  for (int i = optind; argv[i] != nullptr; ++i) {
    const std::string path = argv[i];
    try {
      // A pipe, a FIFO or /dev/stdin can be read once only: its bytes are kept aside, and every
      // reading of the file reads them there.
      struct stat info {};
      std::unique_ptr<AsideFile> kept;
      if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const std::unique_ptr<ByteSource> source = openHostPath(path);
        kept = std::make_unique<AsideFile>();
        char block[1 << 16];
        while (const std::size_t got = source->read(block, sizeof block)) kept->write({block, got});
      }
      const SourceOpener open = [&]() -> std::unique_ptr<ByteSource> {
        return kept ? kept->open() : openHostPath(path);
      };
      const bool letter = reading == Reading::Letters || (reading == Reading::ByContents && !holdsList(open));
      const std::vector<Finding> findings = letter ? checkLetter(open) : checkList(open);
      for (const Finding& finding : findings) {
        write(findingLine(path, finding));
        if (!finding.note && status == kClean) status = kFindings;
      }
    } catch (const FilesError& error) {
      say(error.message);
      status = kUsageError;
    }
  }
  return status;
}

}  // namespace kestran::files
