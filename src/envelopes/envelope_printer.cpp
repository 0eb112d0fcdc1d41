#include "envelopes/envelope_printer.h"

#include "console/fatal.h"
#include "console/printer.h"
#include "console/screen.h"
#include "mailing/mailing_list.h"

namespace kestran {

namespace {

// The preview stands three rows higher than the printed envelope, below two rows of its own.
constexpr float kPreviewRaise = 3;
constexpr int kPreviewTopRows = 2;
constexpr int kPreviewBottomRows = 5;

bool wantsReturnAddress(const EnvelopeSettings& settings) {
  return settings.printReturnAddress != "N";
}

void findReturnAddress(MailingList& list) {
  explainingPastEnd([&] { list.skipToReturnAddress(); },
                    [&] { return returnAddressPastEnd(list.fileName()); });
}

// `batchStep`: the number is the next of a batch, after its first envelope.
// `afterReturnAddress`: the lookup goes on from the return address just read.
void findAddressee(Kit& kit, MailingList& list, const EnvelopeRun& run, bool batchStep,
                   bool afterReturnAddress) {
  explainingPastEnd([&] { list.findNumberedLine(run.addresseeNumber); },
                    [&] {
                      return envelopePastEnd(kit.files, list.fileName(), run.addresseeNumber, batchStep,
                                             afterReturnAddress);
                    });
}

}  // namespace

void previewEnvelope(Kit& kit, const std::string& mailingListFile, const EnvelopeSettings& settings,
                     EnvelopeRun& run, ListMemory* memory) {
  Screen& screen = kit.screen;
  screen.clear();
  MailingList list(kit.files, mailingListFile, memory);
  list.open();
  if (wantsReturnAddress(settings)) {
    findReturnAddress(list);
    for (int i = 0; i < kPreviewTopRows; ++i) screen.printLine("");
    list.readAddressLines([&](std::string_view line) {
      checkInterruption();
      screen.printLine(line);
      run.lineCount += 1;
    });
  }
  // A tall envelope shows millions of rows: the user may stop it at any of them.
  while (run.lineCount < settings.addresseeLine - kPreviewRaise) {
    checkInterruption();
    screen.printLine("");
    run.lineCount += 1;
  }
  findAddressee(kit, list, run, run.batchCount > 0, wantsReturnAddress(settings));
  run.progress.nextFirstLine.clear();
  bool firstLine = true;
  list.readAddressLines([&](std::string_view line) {
    if (firstLine) run.progress.nextFirstLine = line;
    firstLine = false;
    checkInterruption();
    screen.printAtTab(settings.addresseeTab, line);
  });
  for (int i = 0; i < kPreviewBottomRows; ++i) screen.printLine("");
  list.close();
}

void printEnvelope(Kit& kit, const std::string& mailingListFile, const EnvelopeSettings& settings,
                   EnvelopeRun& run, ListMemory* memory) {
  Printer& printer = kit.printer;
  MailingList list(kit.files, mailingListFile, memory);
  list.open();
  if (wantsReturnAddress(settings)) {
    findReturnAddress(list);
    list.readAddressLines([&](std::string_view line) {
      printer.printLine(line);
      run.lineCount += 1;
    });
  }
  const float addresseeLine = settings.addresseeLine;
  printEmptyLinesBelow(printer, run.lineCount, false, addresseeLine);
  // The envelope has been counted into its batch already.
  findAddressee(kit, list, run, run.batchCount > 1, wantsReturnAddress(settings));
  bool firstLine = true;
  list.readAddressLines([&](std::string_view line) {
    if (firstLine) run.progress.now.printingFirstLine = line;
    firstLine = false;
    printer.printAtTab(settings.addresseeTab, line);
    run.lineCount += 1;
  });
  const float lineSpaces = settings.lineSpaces;
  printEmptyLinesBelow(printer, run.lineCount, false, lineSpaces);
  list.close();
}

}  // namespace kestran
