#include "letters/letter_run.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/answer_prompt.h"
#include "console/dos_files.h"
#include "console/keywords.h"
#include "console/screen.h"
#include "flow/exit.h"
#include "letters/heading_dialog.h"
#include "letters/letter_printer.h"
#include "mailing/mailing_list.h"

namespace kestran {

namespace {

constexpr std::string_view kReadyQuestion = "ARE YOU READY FOR PRINTING? (Y/N)";
constexpr std::string_view kNextLetterQuestion = "O.K. TO PRINT NEXT LETTER? (Y/N)";

struct AnnouncementLine {
  int row;
  std::string text;
};

// How the run will proceed; the batch size stands as it was typed.
std::vector<AnnouncementLine> announcement(const LetterRunMode& mode, const std::string& batchText) {
  if (mode.pause && !mode.batch) return {{10, "PRINTING WILL PAUSE FOR CHANGE OF PAPER"}};
  if (mode.pause) {
    return {{8, "PRINTING WILL PAUSE FOR CHANGE OF PAPER,"},
            {9, "BUT WILL BE CONTINUOUS UNTIL LETTERS"},
            {10, "FOR " + batchText + " ADDRESSEES HAVE BEEN PRINTED."}};
  }
  if (!mode.batch) {
    return {{9, "PRINTING WILL BE CONTINUOUS AND NOT WAIT FOR PAPER"},
            {10, "CHANGES BUT WILL WAIT FOR ADDRESSEE SELECTION."}};
  }
  return {{9, "PRINTING WILL BE CONTINUOUS BUT WILL WAIT AFTER"},
          {10, "LETTERS HAVE BEEN PRINTED FOR " + batchText + " ADDRESSEES."}};
}

// Returns when the user is ready; "N" offers the way out of the program.
void announceRun(Kit& kit, const LetterRunMode& mode, const RunOptions& options) {
  for (;;) {
    kit.screen.clear();
    for (const AnnouncementLine& line : announcement(mode, options.batchText)) {
      kit.prompt.showCentred(line.row, line.text);
    }
    for (;;) {
      kit.prompt.showCentred(12, kReadyQuestion);
      std::string answer = kit.prompt.readItem();
      if (isYes(answer)) return;
      if (isNo(answer)) break;
      kit.screen.beep();
    }
    exitQuestion(kit);
  }
}

}  // namespace

void runLetters(Kit& kit, LetterRecords& records, const LetterRunMode& mode) {
  LookupMemory memory;
  runLetters(kit, records, mode, &memory);
}

void runLetters(Kit& kit, LetterRecords& records, const LetterRunMode& mode, LookupMemory* memory) {
  LetterRunState& state = records.runState;
  MailingList list(kit.files, records.settings.mailingListFile, memory != nullptr ? &memory->list : nullptr);
  RememberedFile* const letterFile = memory != nullptr ? &memory->letterFile : nullptr;
  runFromDate(kit, records, mode, list);
  for (;;) {
    announceRun(kit, mode, records.options);
    list.close();
    // The letters of one heading: a single letter, or a batch in list order.
    if (mode.batch && !mode.pause) kit.files.runAhead(batchLength(records.options));
    for (;;) {
      {
        // The looks at the list and the letter file of one letter share one question to the system.
        LookRound round(kit.files);
        printLetter(kit, records, mode, list, letterFile);
      }
      // A batch size that is not a whole number of 2 or more is never reached: the batch then
      // runs on through the list.
      if (!mode.batch || state.batchCount == records.options.batchSize) break;
      if (mode.pause) askToGoOn(kit, kNextLetterQuestion);
    }
    state.batchCount = 0;
    runFromAddressee(kit, records, mode, list);
  }
}

}  // namespace kestran
