#include "envelopes/envelope_run_control.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/answer_prompt.h"
#include "console/dos_files.h"
#include "console/fatal.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/printer.h"
#include "console/screen.h"
#include "envelopes/envelope_printer.h"
#include "flow/exit.h"

namespace kestran {

namespace {

constexpr std::string_view kAddresseeQuestion = "ENTER YOUR ADDRESSEE NUMBER (A NUMERAL/NONE) ";
constexpr std::string_view kOkToPrint = "O.K. TO PRINT? (Y/N)";
constexpr std::string_view kExitOrChange = "WANT TO EXIT OR CHANGE ADDRESSEE INFORMATION? (EXIT/CHANGE)";
constexpr std::string_view kNextAddressee = "O.K. TO GO TO NEXT ADDRESSEE ON YOUR LIST? (Y/N)";

enum class Step { AskNumber, Preview, NextQuestion, Done };

// The next number of the list. Beyond the count limit adding one no longer changes the number, and
// a batch would print the same envelope for ever; no entry from there on can be asked for, so the
// list ends there for the run as it does after its last entry.
void stepToNextAddressee(EnvelopeRun& run) {
  if (!isCountable(run.addresseeNumber + 1)) {
    fatalStop(kInputPastEnd, "The envelopes of a run end at addressee " +
                                 std::to_string(static_cast<long>(run.addresseeNumber)) +
                                 ": no larger number can be counted to one by one.\n");
  }
  run.addresseeNumber += 1;
}

// False for "NONE"; otherwise run.addresseeNumber holds a number above 0 that the run can count
// on from.
bool askAddresseeNumber(Kit& kit, EnvelopeRun& run) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kAddresseeQuestion);
    std::string answer = kit.prompt.readItem();
    run.addresseeNumber = numberFromText(answer);
    if (isKeyword(answer, "NONE")) return false;
    if (run.addresseeNumber > 0 && isCountable(run.addresseeNumber)) return true;
    kit.screen.beep();
  }
}

bool wantsConfirmation(const RunOptions& options, const EnvelopeRun& run) {
  return options.selectionMode == "SEL" || run.batchCount == 0 || options.pauseMode == "PAUSE";
}

// True to print; false for "CHANGE". "EXIT" ends the program.
bool confirmPrinting(Kit& kit) {
  for (;;) {
    kit.prompt.showCentred(20, kOkToPrint);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) return true;
    if (isNo(answer)) {
      kit.prompt.showCentred(22, kExitOrChange);
      std::string choice = kit.prompt.readItem();
      if (isKeyword(choice, "EXIT")) endProgram(kit);
      if (isKeyword(choice, "CHANGE")) return false;
      kit.screen.beep();
      kit.screen.clear();
    } else {
      kit.screen.beep();
    }
  }
}

// True for the next addressee; false to ask for a new addressee number.
bool askNextAddressee(Kit& kit) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kNextAddressee);
    std::string answer = kit.prompt.readItem();
    if (isYes(answer)) return true;
    if (isNo(answer)) return false;
    kit.screen.beep();
  }
}

// Preview, confirmation and printing of run.addresseeNumber; returns what follows.
Step previewAndPrint(Kit& kit, EnvelopeRecords& records, ListMemory* memory) {
  EnvelopeRun& run = records.run;
  const RunOptions& options = records.options;
  // The looks at the list for the preview and the printing share one question to the system, unless
  // a question parts them.
  std::optional<LookRound> round(std::in_place, kit.files);
  previewEnvelope(kit, records.mailingListFile, records.settings, run, memory);
  if (wantsConfirmation(options, run)) {
    round.reset();
    if (!confirmPrinting(kit)) {
      run.lineCount = 0;
      return Step::AskNumber;
    }
    round.emplace(kit.files);
  }
  run.lineCount = 1;
  run.batchCount += 1;
  // The first envelope of a batch that goes on without questions.
  if (run.batchCount == 1 && options.selectionMode != "SEL" && options.pauseMode != "PAUSE")
    kit.files.runAhead(batchLength(options));
  RunProgress& progress = run.progress;
  progress.underWay = true;
  progress.listName = records.mailingListFile;
  RunPoint started = progress.now;
  started.printing = true;
  started.printingNumber = run.addresseeNumber;
  started.printingFirstLine = progress.nextFirstLine;
  started.goOnAnswer = run.addresseeNumber;
  progress.advance(std::move(started), kit.printer.bytesOnPaper());
  printEnvelope(kit, records.mailingListFile, records.settings, run, memory);
  progress.advance(wholeEntry(progress.now, kit.printer.bytesSent()), kit.printer.bytesOnPaper());
  if (options.selectionMode == "SEL") return Step::NextQuestion;
  // Only an exact match ends a batch: a size the count never reaches runs on to the end of the list.
  if (run.batchCount == options.batchSize) {
    run.batchCount = 0;
    return Step::NextQuestion;
  }
  stepToNextAddressee(run);
  run.lineCount = 1;
  return Step::Preview;
}

}  // namespace

void runEnvelopes(Kit& kit, EnvelopeRecords& records) {
  ListMemory memory;
  runEnvelopes(kit, records, &memory);
}

void runEnvelopes(Kit& kit, EnvelopeRecords& records, ListMemory* memory) {
  EnvelopeRun& run = records.run;
  run.batchCount = 0;
  // Where to go on is told of this run alone, and not once it has gone back to the main menu.
  run.progress = RunProgress{};
  for (Step step = Step::AskNumber; step != Step::Done;) {
    switch (step) {
      case Step::AskNumber:
        step = askAddresseeNumber(kit, run) ? Step::Preview : Step::Done;
        break;
      case Step::Preview:
        step = previewAndPrint(kit, records, memory);
        break;
      case Step::NextQuestion:
        run.lineCount = 1;
        if (askNextAddressee(kit)) {
          stepToNextAddressee(run);
          step = Step::Preview;
        } else {
          step = Step::AskNumber;
        }
        break;
      case Step::Done:
        break;
    }
  }
  run.progress = RunProgress{};
}

}  // namespace kestran
