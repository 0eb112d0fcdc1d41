/*
 * Carries out the check command: it settles the options once, then takes the operands in turn,
 * each judged as a letter or a mailing list and reported before the next one is opened. A file's
 * findings are collected and put in line order before the first is printed. With an envelope
 * given, a list's addresses are read in a further pass and measured against that envelope instead
 * of the standard ones. Usage problems are thrown before any file is opened, while a file that
 * fails does not keep the later ones from being checked.
 */
#include "files/check/check_command.h"

#include <algorithm>
#include <optional>

#include "console/message_text.h"
#include "files/check/letter_check.h"
#include "files/check/list_check.h"
#include "files/cli/command_runner.h"
#include "files/io/byte_sources.h"
#include "files/io/files_error.h"
#include "files/labels/list_addresses.h"
#include "files/paper/envelope_check.h"

namespace kestran::files {

// The figures are written out by hand and have to follow the checkers' constants: an address from
// column 36 reaches column 80 with 80 - 36 + 1 = 45 characters, and a letter line after 5 blanks
// has 80 - 5 = 75.
const char* const kCheckUsage =
    "usage: kestran-files check [--letter | --list] [--envelope SIZE] FILE...\n"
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
    "  --envelope SIZE\n"
    "             fit each list's addresses to the envelope in use instead of #10\n"
    "             and #6 ones, printed with the guide's answers and pdf --shift\n"
    "             5,5: env10, env6, dl, c6, c5, or TAB,LINES (the tab and line\n"
    "             spaces answered after NONSTD); each address line that does not\n"
    "             fit between its column and the end of the post's reading zone\n"
    "             or column 80, and each address taller than the zone, is found\n"
    "Without either, a file is a list when a line of it is a header, \"-\" or RET\n"
    "(or it is empty), and a letter otherwise.\n"
    "\n"
    "A pipe, a FIFO or /dev/stdin is read once, as a file is.\n"
    "\n"
    "Exit status: 0 nothing found (notes do not count), 1 something found,\n"
    "2 a usage error or a file that cannot be read.\n";

namespace {

// ByContents doubles as the mark that neither --letter nor --list has been given yet.
enum class Reading { ByContents, Letters, Lists };

constexpr std::string_view kBadEnvelope = "--envelope takes {}, not \"{}\"";

// Each FILE by itself: one that cannot be read is told, and check goes on with the next.
void checkFile(const std::string& path, Reading reading, const std::optional<EnvelopeRoom>& envelope,
               CommandRun& run) {
  try {
    InputFile input(path);
    const SourceOpener open = input.opener();
    // The contents are looked through only when no option decides; --letter and --list skip that
    // reading.
    const bool letter = reading == Reading::Letters || (reading == Reading::ByContents && !holdsList(open));
    // A given envelope turns off the #10 and #6 fit, so that an address is not measured against
    // envelopes that are not in use. A letter ignores the envelope.
    std::vector<Finding> findings = letter ? checkLetter(open) : checkList(open, !envelope);
    if (!letter && envelope) {
      const std::vector<Finding> fitted = envelopeFindings(readListAddresses(open), *envelope);
      findings.insert(findings.end(), fitted.begin(), fitted.end());
      // The fitted findings were appended as a block. The sort has to be stable to keep the list's
      // own finding ahead on a shared line: 3, 9 and then 3 come out as 3 (list), 3 (envelope), 9.
      std::stable_sort(findings.begin(), findings.end(),
                       [](const Finding& a, const Finding& b) { return a.line < b.line; });
    }
    for (const Finding& finding : findings) run.checkFinding(path, finding, CommandRun::Stream::Output);
  } catch (const FilesError& error) {
    // A FilesError from any of the readings above lands here before the printing loop starts, so a
    // file that fails midway shows its refusal and no partial findings.
    run.refusal(error.message);
  }
}

}  // namespace

int checkCommand(const std::vector<std::string>& arguments) {
  return runCommand(
      "check", kCheckUsage, arguments, {{"letter", false}, {"list", false}, {"envelope", true}},
      [&](const ParsedArguments& parsed, CommandRun& run) {
        Reading reading = Reading::ByContents;
        std::optional<EnvelopeRoom> envelope;
        for (const ParsedOption& option : parsed.options) {
          if (option.name == "envelope") {
            // Every --envelope is checked as it comes, and the last one counts.
            envelope = envelopeRoom(option.value);
            if (!envelope) {
              throw UsageProblem{filledInOrder(kBadEnvelope, {std::string(kEnvelopeSizes), option.value})};
            }
            // Without this the envelope option would reach the choice below, which takes every
            // name but "letter" as Lists.
            continue;
          }
          const Reading chosen = option.name == "letter" ? Reading::Letters : Reading::Lists;
          // Repeating the same option is accepted; only two different ones clash, in either order.
          if (reading != Reading::ByContents && reading != chosen) {
            throw UsageProblem{"check takes --letter or --list, not both"};
          }
          reading = chosen;
        }
        // The words of the days when check read lists only; the usage above names both kinds.
        if (parsed.operands.empty()) throw UsageProblem{"check needs at least one FILE"};
        for (const std::string& path : parsed.operands) checkFile(path, reading, envelope, run);
      });
}

}  // namespace kestran::files
