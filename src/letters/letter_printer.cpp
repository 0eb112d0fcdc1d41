#include "letters/letter_printer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "console/answer_prompt.h"
#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/formats.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "flow/exit.h"
#include "letters/letter_line_kind.h"

namespace kestran {

namespace {

constexpr std::string_view kNextPageQuestion = "O.K. TO PRINT NEXT PAGE? (Y/N)";

std::unique_ptr<ByteSource> openLetterFile(FileSystem& files, const LetterSettings& settings,
                                           RememberedFile* letterFile) {
  if (letterFile != nullptr) return letterFile->open(files, settings.letterFile);
  return openDosFile(files, settings.letterFile);
}

bool pagesNumbered(const LetterSettings& settings) {
  return isYes(settings.numberingAnswer);
}

// The sheet line of the last body line a page may hold.
float lastBodyLine(const LetterSettings& settings) {
  return settings.pageLength - settings.bottomMargin;
}

// The closing is still to come on this page: the page is to end at the keep-together break.
bool breakAhead(const LetterRunState& state, bool breakLineIncluded) {
  if (!state.keepTogether) return false;
  float breakLine = state.markerLine - 2;
  return breakLineIncluded ? state.letterLine <= breakLine : state.letterLine < breakLine;
}

bool pageEndsAfterText(LetterRunState& state, const LetterSettings& settings, bool fileEnded) {
  float room = lastBodyLine(settings) - state.sheetLine;
  // The text up to the marker fits above the bottom margin but the rest of the letter does not.
  if (!state.keepTogether && state.markerLine - state.letterLine <= room &&
      state.letterLength - state.letterLine > room) {
    state.keepTogether = true;
  }
  if (fileEnded) return true;
  if (breakAhead(state, true)) return state.letterLine == state.markerLine - 2;
  // Without a break still to come the page ends at the bottom margin, never beyond it.
  return state.sheetLine >= lastBodyLine(settings);
}

// A marker line is never the keep-together break, but it may be the last line above the margin.
bool pageEndsAfterMarker(const LetterRunState& state, const LetterSettings& settings, bool fileEnded) {
  if (fileEnded) return true;
  if (breakAhead(state, false)) return false;
  return state.sheetLine >= lastBodyLine(settings);
}

void printEmptyLine(Printer& printer, LetterRunState& state) {
  ++state.sheetLine;
  printer.printLine("");
}

// Empty lines while the sheet line is below `line`. Each answer is kept below the count limit, but
// a top margin and the page-one lines (or the date spacing) can add up beyond it: the fill then
// stops where the sheet line no longer grows instead of printing empty lines for ever.
void fillBelow(Printer& printer, LetterRunState& state, float line) {
  // Below the line and below the count limit: below the lower of the two.
  printEmptyLinesBelow(printer, state.sheetLine, true, std::min(line, kCountLimit));
}

void printHeading(Kit& kit, LetterRecords& records, MailingList& list) {
  LetterRunState& state = records.runState;
  LetterHeading& heading = records.heading;
  Printer& printer = kit.printer;

  ++state.sheetLine;
  printer.printFormatted(kDateFormat, heading.date);
  fillBelow(printer, state, state.topLine + heading.spacing + 2);
  bool firstLine = true;
  list.readAddressLines([&](std::string_view line) {
    if (firstLine) state.progress.now.printingFirstLine = line;
    firstLine = false;
    ++state.sheetLine;
    printer.printFormatted(kIndentFormat, line);
  });
  std::string salutation = heading.useStandardSalutation ? list.readSalutation() : heading.salutation;
  printEmptyLine(printer, state);
  ++state.sheetLine;
  printer.printFormatted(kIndentFormat, salutation);
  printEmptyLine(printer, state);
  list.close();
}

void printBody(Kit& kit, LetterRecords& records, const LetterRunMode& mode, RememberedFile* letterFile) {
  LetterRunState& state = records.runState;
  const LetterSettings& settings = records.settings;
  Printer& printer = kit.printer;

  TextFile letter(openLetterFile(kit.files, settings, letterFile));
  state.letterLine = 0;
  for (;;) {
    // Command lines print nothing, so the printer's own check at each line end may not come.
    checkInterruption();
    std::string_view line = letter.readLine();
    bool pageEnds = false;
    switch (kindOf(line)) {
      case LineKind::DotDot:
      case LineKind::Text:
        ++state.letterLine;
        ++state.sheetLine;
        printer.printFormatted(kIndentFormat, line);
        pageEnds = pageEndsAfterText(state, settings, letter.atEnd());
        break;
      case LineKind::Marker:
        ++state.letterLine;
        printEmptyLine(printer, state);
        pageEnds = pageEndsAfterMarker(state, settings, letter.atEnd());
        break;
      case LineKind::Command:
        pageEnds = letter.atEnd();
        break;
    }
    if (!pageEnds) continue;
    endPage(printer, state, settings);
    if (letter.atEnd()) return;
    if (mode.pause) askToGoOn(kit, kNextPageQuestion);
    kit.screen.clear();
    startPage(printer, state, settings);
  }
}

}  // namespace

void startPage(Printer& printer, LetterRunState& state, const LetterSettings& settings) {
  // A freshly loaded sheet starts at the index number; on continuous paper the bottom fill of the
  // page before has already moved one line into this sheet.
  state.sheetLine = 1;
  if (!state.firstPageDone || settings.reloadingPaper == 1) state.sheetLine = settings.indexNumber;
  state.topLine = settings.topMargin;
  if (state.pageNumber == 1) state.topLine = settings.topMargin + settings.pageOneExtra;
  fillBelow(printer, state, state.topLine + 1);
}

void endPage(Printer& printer, LetterRunState& state, const LetterSettings& settings) {
  if (pagesNumbered(settings)) {
    fillBelow(printer, state, settings.pageLength - 2);
    ++state.sheetLine;
    printer.printFormatted(kPageNumberFormat, state.pageNumber);
  }
  state.keepTogether = false;
  ++state.pageNumber;
  // The bottom fill's first line completes the first page of the run.
  const float filledFrom = state.sheetLine;
  fillBelow(printer, state, settings.pageLength + 1);
  if (state.sheetLine != filledFrom) state.firstPageDone = true;
}

void scanLetterFile(FileSystem& files, LetterRunState& state, const LetterSettings& settings,
                    RememberedFile* letterFile) {
  TextFile letter(openLetterFile(files, settings, letterFile));
  float count = 0;
  do {
    checkInterruption();
    if (kindOf(letter.readLine()) == LineKind::Marker) {
      state.markerLine = count;  // the last marker line wins
    } else {
      ++count;
    }
  } while (!letter.atEnd());
  state.letterLength = count;
}

void printLetter(Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list,
                 RememberedFile* letterFile) {
  LetterRunState& state = records.runState;
  LetterHeading& heading = records.heading;
  state.pageNumber = 1;
  kit.screen.clear();
  // The entry is found before anything of the letter reaches the printer, so a batch that has run
  // past the last entry stops without leaving a sheet with only a date on it.
  list.open();
  const bool batchStep = mode.batch && state.batchCount > 0;
  // A batch goes on to the entry after the last; the first letter of a heading is the one asked for.
  const double goOnAnswer = batchStep ? heading.searchLimit + 1 : heading.addresseeNumber;
  heading.searchLimit = explainingPastEnd(
      [&] { return list.findEntryAbove(heading.searchLimit); },
      [&] {
        return batchStep ? letterPastEnd(kit.files, list.fileName(), heading.searchLimit, true)
                         : letterPastEnd(kit.files, list.fileName(), heading.addresseeNumber, false);
      });
  RunProgress& progress = state.progress;
  progress.underWay = true;
  progress.listName = list.fileName();
  RunPoint started = progress.now;
  started.printing = true;
  started.printingNumber = heading.searchLimit;
  started.printingFirstLine.clear();
  started.goOnAnswer = goOnAnswer;
  progress.advance(std::move(started), kit.printer.bytesOnPaper());
  startPage(kit.printer, state, records.settings);
  printHeading(kit, records, list);
  // Every letter of a run uses the same letter file: a batch scans it only for its first letter.
  if (!batchStep) scanLetterFile(kit.files, state, records.settings, letterFile);
  state.keepTogether = false;
  printBody(kit, records, mode, letterFile);
  state.sheetLine = 0;
  state.letterLine = 0;
  state.firstPageDone = true;
  ++state.batchCount;
  progress.advance(wholeEntry(progress.now, kit.printer.bytesSent()), kit.printer.bytesOnPaper());
}

}  // namespace kestran
