/*
 * Presents the collected letter settings as a numbered list and decides what happens to them next.
 * showSummary reads the answer and leaves an item number in changeItem, which itemEntryQuestion
 * turns into the set-up question where that item starts. The caller runs the chain from there and
 * shows the summary again, until the answer is NONE. acceptSettings then turns the stored words
 * into the run mode, and the readiness question comes last.
 */
#include "letters/letter_summary.h"

#include <string_view>

#include "console/answer_prompt.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"
#include "flow/exit.h"
#include "letters/setup_questions.h"

namespace kestran {
namespace {

constexpr std::string_view kSelectedTitle = "YOU SELECTED:";
constexpr int kTitleRow = 5;
constexpr int kTitleColumn = 10;
constexpr std::string_view kIndent = "                 ";  // 17 blanks: the items start in column 18

constexpr std::string_view kChangeHint = "YOU CAN CHANGE ALL ITEMS OR INDIVIDUAL ITEMS.";
constexpr std::string_view kChangeQuestion = "DO YOU WANT TO CHANGE ANY ITEM? (ITEM NO./ALL/NONE)";

constexpr std::string_view kReadinessQuestion = "ARE YOU READY TO PRINT LETTERS AND IS THE PRINTER READY?";

}  // namespace

// Builds ten lines, or eleven when both margins are spelled out, so unwrapped they end at row 15
// or 16, above the hint on row 18. Numbers appear as they were typed.
std::vector<std::string> summaryLines(const LetterSettings& s, const RunOptions& o) {
  std::vector<std::string> items;
  items.push_back("1. " + s.mailingListFile + " AS YOUR MAILING LIST.");
  items.push_back("2. " + s.letterFile + " AS YOUR LETTER FILE NAME.");

  const bool nonstandardPaper = isKeyword(s.paperSize, "NONSTD");
  // The same condition under which askLineSpacing goes on to the line count, so linesText is shown
  // just when it applies to this sheet.
  if (!nonstandardPaper && !isNo(s.spacingAnswer)) {
    items.push_back("3. " + s.paperSize + " SIZE PAPER WITH STANDARD LINE SPACING.");
  } else {
    items.push_back("3. " + s.paperSize + " SIZE PAPER WITH " + s.linesText + " LINE SPACES.");
  }
  // settlePageGeometry makes the same test, so the words shown here match the margins it sets.
  if (isYes(s.standardAnswer) || isKeyword(s.marginsWord, "STD")) {
    items.push_back("     STANDARD TOP AND BOTTOM MARGINS");
  } else {
    items.push_back("     A TOP MARGIN OF " + s.topMarginText + " LINES");
    items.push_back("     A BOTTOM MARGIN OF " + s.bottomMarginText + " LINES");
  }
  items.push_back("     AN EXTRA TOP MARGIN ON PAGE ONE OF " + s.pageOneText + " LINES.");

  items.push_back(isNo(s.numberingAnswer) ? "4. NO NUMBERING OF PAGES." : "4. NUMBERING OF PAGES.");
  items.push_back(isKeyword(o.pauseMode, "PAUSE") ? "5. PRINTING WITH PAUSE FOR LOADING OF PAPER."
                                                  : "5. PRINTING WITH NO PAUSE FOR LOADING OF PAPER.");
  // BATCH answered with a size of 1 is stored as SEL by askBatchSize, and so appears here as
  // selection of each addressee.
  items.push_back(isKeyword(o.selectionMode, "SEL")
                      ? "6. PRINTING WITH PAUSE FOR SELECTION OF EACH ADDRESSEE."
                      : "6. PRINTING IN BATCHES OF " + o.batchText + " ADDRESSEES EACH.");
  items.push_back(s.reloadingPaper == 1 ? "7. RELOADING OF PAPER AFTER EACH PAGE IS PRINTED."
                                        : "7. NO RELOADING OF PAPER AFTER EACH PAGE IS PRINTED.");
  items.push_back("8. LINE SPACES OF " + s.indexText + " SPACES BETWEEN TOP OF PAGE AND PRINT HEAD.");

  for (auto& item : items) item.insert(0, kIndent);
  return items;
}

SummaryChoice showSummary(Kit& kit, LetterRecords& records) {
  kit.screen.clear();
  kit.screen.locate(kTitleRow, kTitleColumn);
  kit.screen.printLine(kSelectedTitle);
  // One line after the other from row 6; a long line wraps and pushes the rest down.
  for (const auto& line : summaryLines(records.settings, records.options)) kit.screen.printLine(line);

  for (;;) {
    // A refused answer asks again over the same screen.
    kit.prompt.showCentred(18, kChangeHint);
    // Cleared before each reading, so ALL and NONE leave 0 behind; returnPoint then sends nothing
    // back to the summary early.
    records.changeItem = 0;
    kit.prompt.showCentred(20, kChangeQuestion);
    const std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "ALL")) return SummaryChoice::All;
    if (isKeyword(answer, "NONE")) return SummaryChoice::None;
    records.changeItem = numberFromText(answer);
    const float item = records.changeItem;
    // The range is tested first, so the cast sees small values only. A fraction fails the last
    // test: 2.5 is cut to 2, which differs from 2.5.
    if (item >= 1 && item <= 8 && item == static_cast<float>(static_cast<int>(item))) {
      return SummaryChoice::Item;
    }
    kit.screen.beep();
  }
}

SetupStep itemEntryQuestion(float item, LetterSettings& settings) {
  switch (static_cast<int>(item)) {
    case 1:
      return SetupStep::MailingListFile;
    case 2:
      return SetupStep::LetterFile;
    case 3:
      // The standard top margin is 5, so an index of 6 or more rules out the standard paper
      // questions. Skipping them also clears the stored answer, which is why the settings are
      // changeable here.
      return settings.indexNumber <= 5 ? SetupStep::StandardLetterPaper
                                       : skipStandardPaperQuestions(settings);
    case 4:
      return SetupStep::PageNumbering;
    case 5:
      return SetupStep::PauseMode;
    case 6:
      return SetupStep::SelectionMode;
    case 7:
      return SetupStep::ReloadingPaper;
    default:
      return SetupStep::IndexNumber;  // item 8
  }
}

LetterRunMode acceptSettings(LetterSettings& settings, const RunOptions& options) {
  LetterRunMode mode;
  mode.pause = isKeyword(options.pauseMode, "PAUSE");
  mode.batch = isKeyword(options.selectionMode, "BATCH");
  // Both numbers are taken again from their texts, so text and number must be kept in step
  // wherever either is set.
  settings.pageOneExtra = numberFromText(settings.pageOneText);
  settings.topMargin = numberFromText(settings.topMarginText);
  return mode;
}

void askReadiness(Kit& kit) { askToGoOn(kit, kReadinessQuestion); }

}  // namespace kestran
