/*
 * Checks each list in turn, sending findings to standard output and file errors to standard error,
 * and folds all results into one exit status that can only rise. A list that fails does not keep
 * the later ones from being checked.
 */
#include "files/check_command.h"

#include "files/byte_sources.h"
#include "files/command_line.h"
#include "files/files_error.h"
#include "files/list_check.h"

namespace kestran::files {

// The statuses listed at the end must stay in step with kClean, kFindings and kUsageError.
const char* const kCheckUsage =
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

int checkCommand(const std::vector<std::string>& lists) {
  if (lists.empty()) return usageError("check needs at least one LIST", kCheckUsage);
  int status = kClean;
  for (const std::string& path : lists) {
    try {
      // The findings are complete before the first is written, so a list whose check throws prints
      // its error and no findings.
      const std::vector<Finding> findings = checkList([&] { return openHostPath(path); });
      for (const Finding& finding : findings) write(findingLine(path, finding));
      // Raises only 0 to 1: after an unreadable list, findings in a later one leave the status at
      // 2.
      if (!findings.empty() && status == kClean) status = kFindings;
    } catch (const FilesError& error) {
      say(error.message);
      status = kUsageError;
    }
  }
  return status;
}

}  // namespace kestran::files
