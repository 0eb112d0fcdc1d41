/*
 * Walks through the set-up questions one step at a time and alternates with the summary until the
 * settings are accepted. Each question stores its answer and names the next step of the full
 * chain; returnPoint may replace that step when a single item is being changed. changeItem carries
 * the item from the summary into the next walk, with 0 meaning the full chain.
 */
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
    case SetupStep::MailingListFile:
      return askMailingListFile(kit, s);
    case SetupStep::LetterFile:
      return askLetterFile(kit, s);
    case SetupStep::ReloadingPaper:
      return askReloadingPaper(kit, s);
    case SetupStep::IndexNumber:
      return askIndexNumber(kit, s);
    case SetupStep::StandardLetterPaper:
      return askStandardLetterPaper(kit, s);
    case SetupStep::StandardLegalPaper:
      return askStandardLegalPaper(kit, s);
    case SetupStep::PaperSize:
      return askPaperSize(kit, s);
    case SetupStep::LineSpacing:
      return askLineSpacing(kit, s);
    case SetupStep::LineSpaces:
      return askLineSpaces(kit, s);
    case SetupStep::MarginKind:
      return askMarginKind(kit, s);
    case SetupStep::TopMargin:
      return askTopMargin(kit, s);
    case SetupStep::BottomMargin:
      return askBottomMargin(kit, s);
    case SetupStep::PageOneExtra:
      return askPageOneExtra(kit, s);
    case SetupStep::PageNumbering:
      return askPageNumbering(kit, s);
    case SetupStep::PauseMode:
      return askPauseMode(kit, s, r.options);
    case SetupStep::SelectionMode:
      return askSelectionMode(kit, r.options);
    case SetupStep::BatchSize:
      return askBatchSize(kit, r.options);
    // These two steps ask nothing and come back unchanged; runSetupChain stops before passing them
    // in.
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

// Must run after the question has stored its answer, since some cases look at the new settings.
// For item 4, page numbering proposes PauseMode as the next step, and this turns it into Summary.
SetupStep returnPoint(SetupStep asked, SetupStep chainNext, const LetterRecords& records) {
  const float item = records.changeItem;
  switch (asked) {
    case SetupStep::MailingListFile:
      return item == 1 ? SetupStep::Summary : chainNext;
    case SetupStep::LetterFile:
      return item == 2 ? SetupStep::Summary : chainNext;
    case SetupStep::ReloadingPaper:
      // Paper reloaded by hand needs pauses, so the pause question is asked before the summary.
      if (item == 7) return records.settings.reloadingPaper == 1 ? SetupStep::PauseMode : SetupStep::Summary;
      return chainNext;
    // A top margin below the index is refused, so a new index of up to 5 leads straight to the top
    // margin question.
    case SetupStep::IndexNumber:
      // With an index above 5 the paper questions follow whatever the item.
      return item == 8 && records.settings.indexNumber <= 5 ? SetupStep::TopMargin : chainNext;
    case SetupStep::TopMargin:
      return item == 8 ? SetupStep::Summary : chainNext;
    case SetupStep::PageOneExtra:
      return item == 3 ? SetupStep::SettleThenSummary : chainNext;
    case SetupStep::PageNumbering:
      return item == 4 ? SetupStep::Summary : chainNext;
    // Item 7 arrives here when the paper is reloaded by hand, and ends here just as item 5 does.
    case SetupStep::PauseMode:
      return item == 5 || item == 7 ? SetupStep::Summary : chainNext;
    // After BATCH the next step is BatchSize, not the end of the chain, so item 6 goes on to ask
    // the size before it returns.
    case SetupStep::SelectionMode:
    case SetupStep::BatchSize:
      // Item 6 comes back without settling the page geometry.
      return item == 6 && chainNext == SetupStep::SettleThenSummary ? SetupStep::Summary : chainNext;
    default:
      return chainNext;
  }
}

void runSetupChain(Kit& kit, LetterRecords& records, SetupStep from) {
  SetupStep step = from;
  while (!atSummary(step)) step = returnPoint(step, ask(step, kit, records), records);
  // A plain Summary step leaves the page length and margins as they are.
  if (step == SetupStep::SettleThenSummary) settlePageGeometry(records.settings);
}

void askLetterSettings(Kit& kit, LetterRecords& records) {
  // A leftover item would cut the first walk short: with 1, the chain would go to the summary
  // right after the mailing list file.
  records.changeItem = 0;
  SetupStep entry = SetupStep::MailingListFile;
  for (;;) {
    runSetupChain(kit, records, entry);
    switch (showSummary(kit, records)) {
      case SummaryChoice::None:
        return;
      case SummaryChoice::All:
        entry = SetupStep::MailingListFile;  // changeItem is 0 again
        break;
      case SummaryChoice::Item:
        // changeItem keeps its number during the next walk, because returnPoint needs it to know
        // where this item ends.
        entry = itemEntryQuestion(records.changeItem, records.settings);
        break;
    }
  }
}

}  // namespace kestran
