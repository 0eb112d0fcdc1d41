#include "letters/setup_chain.h"

#include "letters/letter_summary.h"
#include "letters/page_geometry.h"
#include "letters/run_option_questions.h"
#include "letters/setup_questions.h"

namespace kestran {
namespace {

SetupStep ask(SetupStep step, Kit& kit, LetterRecords& r) {
  LetterSettings& s = r.settings;
  switch (step) {
    case SetupStep::Q1:
      return askMailingListFile(kit, s);
    case SetupStep::Q2:
      return askLetterFile(kit, s);
    case SetupStep::Q3:
      return askReloadingPaper(kit, s);
    case SetupStep::Q4:
      return askIndexNumber(kit, s);
    case SetupStep::Q5:
      return askStandardLetterPaper(kit, s);
    case SetupStep::Q6:
      return askStandardLegalPaper(kit, s);
    case SetupStep::Q7:
      return askPaperSize(kit, s);
    case SetupStep::Q8:
      return askLineSpacing(kit, s);
    case SetupStep::Q9:
      return askLineSpaces(kit, s);
    case SetupStep::Q10:
      return askMarginKind(kit, s);
    case SetupStep::Q11:
      return askTopMargin(kit, s);
    case SetupStep::Q12:
      return askBottomMargin(kit, s);
    case SetupStep::Q13:
      return askPageOneExtra(kit, s);
    case SetupStep::Q14:
      return askPageNumbering(kit, s);
    case SetupStep::Q15:
      return askPauseMode(kit, s, r.options);
    case SetupStep::Q16:
      return askSelectionMode(kit, r.options);
    case SetupStep::Q17:
      return askBatchSize(kit, r.options);
    case SetupStep::Summary:
    case SetupStep::SettleThenSummary:
      break;
  }
  return step;
}

bool atSummary(SetupStep step) {
  return step == SetupStep::Summary || step == SetupStep::SettleThenSummary;
}

}  // namespace

SetupStep returnPoint(SetupStep asked, SetupStep chainNext, const LetterRecords& records) {
  const float item = records.changeItem;
  switch (asked) {
    case SetupStep::Q1:
      return item == 1 ? SetupStep::Summary : chainNext;
    case SetupStep::Q2:
      return item == 2 ? SetupStep::Summary : chainNext;
    case SetupStep::Q3:
      // Paper reloaded by hand needs pauses, so the pause question is asked before the summary.
      if (item == 7) return records.settings.reloadingPaper == 1 ? SetupStep::Q15 : SetupStep::Summary;
      return chainNext;
    case SetupStep::Q4:
      // With an index above 5 the paper questions follow whatever the item.
      return item == 8 && records.settings.indexNumber <= 5 ? SetupStep::Q11 : chainNext;
    case SetupStep::Q11:
      return item == 8 ? SetupStep::Summary : chainNext;
    case SetupStep::Q13:
      return item == 3 ? SetupStep::SettleThenSummary : chainNext;
    case SetupStep::Q14:
      return item == 4 ? SetupStep::Summary : chainNext;
    case SetupStep::Q15:
      return item == 5 || item == 7 ? SetupStep::Summary : chainNext;
    case SetupStep::Q16:
    case SetupStep::Q17:
      // Item 6 comes back without settling the page geometry.
      return item == 6 && chainNext == SetupStep::SettleThenSummary ? SetupStep::Summary : chainNext;
    default:
      return chainNext;
  }
}

void runSetupChain(Kit& kit, LetterRecords& records, SetupStep from) {
  SetupStep step = from;
  while (!atSummary(step)) step = returnPoint(step, ask(step, kit, records), records);
  if (step == SetupStep::SettleThenSummary) settlePageGeometry(records.settings);
}

void askLetterSettings(Kit& kit, LetterRecords& records) {
  records.changeItem = 0;
  SetupStep entry = SetupStep::Q1;
  for (;;) {
    runSetupChain(kit, records, entry);
    switch (showSummary(kit, records)) {
      case SummaryChoice::None:
        return;
      case SummaryChoice::All:
        entry = SetupStep::Q1;  // changeItem is 0 again
        break;
      case SummaryChoice::Item:
        entry = itemEntryQuestion(records.changeItem, records.settings);
        break;
    }
  }
}

}  // namespace kestran
