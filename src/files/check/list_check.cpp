/*
 * Checks a mailing list by feeding its lines, as the program reads them, to one checker, and
 * separately tells a list from a letter. The second works on raw bytes and splits lines as an
 * editor does, so that a bare CR or LF ends a line too.
 */
#include "files/check/list_check.h"

#include <algorithm>
#include <memory>
#include <string>

#include "files/check/list_checker.h"
#include "files/list/header_lines.h"
#include "files/list/program_reading.h"
#include "mailing/list_format.h"

namespace kestran::files {

std::vector<Finding> checkList(const SourceOpener& open, bool standardEnvelopes) {
  ListChecker checker(standardEnvelopes);
  FileReading reading = ProgramReading(open).read([&](const ReadLine& line) { checker.line(line); });
  // Only the findings are moved out; the counts in reading are still needed by end below.
  std::vector<Finding> findings = std::move(reading.findings);
  // A file without a single line as the user sees it has nothing else worth saying.
  if (!reading.lineFeedsThroughout) {
    checker.end(reading);
    findings.insert(findings.end(), checker.findings.begin(), checker.findings.end());
  }
  // On a shared line the reader's findings stay ahead of the checker's.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return findings;
}

bool holdsList(const SourceOpener& open) {
  // Headers, "-" and "RET" are short: longer lines are kept only to their start and never match.
  constexpr std::size_t kLongest = 64;
  std::string line;
  bool cut = false;
  const auto listLine = [&] {
    return !cut && (line == kTerminatorLine || line == kReturnAddressLine || looksLikeHeader(line) ||
                    looksLikeHeaderWithBlanksAfter(line) || looksLikeReturnAddress(line));
  };
  const std::unique_ptr<ByteSource> source = open();
  bool anyByte = false;
  // Kept across blocks, so that a CR LF pair split between two reads still counts as one line end.
  bool afterCarriageReturn = false;
  char block[1 << 16];
  while (const std::size_t got = source->read(block, sizeof block)) {
    anyByte = true;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = block[i];
      const bool lineFeedOfPair = c == '\n' && afterCarriageReturn;
      afterCarriageReturn = c == '\r';
      if (lineFeedOfPair) continue;
      if (c == '\r' || c == '\n') {
        if (listLine()) return true;
        line.clear();
        cut = false;
      } else if (c != '\0' && c != '\x1a') {
        if (line.size() < kLongest) {
          line += c;
        } else {
          // The 65th character marks the line as cut, which keeps its first 64 from matching on
          // their own.
          cut = true;
        }
      }
    }
  }
  // Tests a last line that has no line end.
  return listLine() || !anyByte;
}

}  // namespace kestran::files
