#include "letters/run_option_questions.h"

#include <string>
#include <string_view>

#include "console/answer_prompt.h"
#include "console/keywords.h"
#include "console/numbers.h"
#include "console/screen.h"

namespace kestran {
namespace {

constexpr std::string_view kNumberingQuestion = "DO YOU WANT THE PAGES NUMBERED? (Y/N)";

constexpr std::string_view kPauseQuestion = "CONTINUOUS PRINT OR PRINT WITH PAUSE? (CONT/PAUSE)";
// 79 characters, so it starts in column 1.
constexpr std::string_view kPauseWarning =
    "*** IF RELOADING PAPER AFTER EACH PAGE IS PRINTED, YOU MUST SELECT `PAUSE') ***";

constexpr std::string_view kSelectionQuestion = "SELECTIVE OR BATCH PRINTING OF ADDRESSEES? (SEL/BATCH)";

constexpr std::string_view kCautionLine1 = "CAUTION--YOU HAVE SELECTED CONTINUOUS PRINTING.";
constexpr std::string_view kCautionLine2 = "CONSIDER YOUR PRINTER RIBBON LIFE AND THE SIZE OF YOUR";
constexpr std::string_view kCautionLine3 = "PAPER STACK BEFORE SELECTING YOUR BATCH SIZE.";

constexpr std::string_view kBatchSizeQuestion = "HOW MANY ADDRESSEES TO BE PRINTED PER BATCH? ";
constexpr int kBatchSizeRow = 14;

bool isPause(const std::string& a) {
  return isKeyword(a, "PAUSE");
}

// Before a batch size is chosen for continuous printing, the user is reminded what it costs.
void showContinuousCaution(Kit& kit) {
  kit.screen.clear();
  kit.prompt.showCentred(10, kCautionLine1);
  kit.prompt.showCentred(11, kCautionLine2);
  kit.prompt.showCentred(12, kCautionLine3);
}

}  // namespace

SetupStep askPageNumbering(Kit& kit, LetterSettings& settings) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kNumberingQuestion);
    const std::string answer = kit.prompt.readItem();
    if (isYes(answer) || isNo(answer)) {
      settings.numberingAnswer = answer;
      return SetupStep::PauseMode;
    }
    kit.screen.beep();
  }
}

SetupStep askPauseMode(Kit& kit, const LetterSettings& settings, RunOptions& options) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kPauseQuestion);
    kit.prompt.showCentred(14, kPauseWarning);
    options.pauseMode = kit.prompt.readItem();
    if (isPause(options.pauseMode)) return SetupStep::SelectionMode;
    // Paper reloaded by hand after each page needs the pauses.
    const bool continuous = isKeyword(options.pauseMode, "CONT");
    if (continuous && settings.reloadingPaper == 0) return SetupStep::SelectionMode;
    kit.screen.beep();
  }
}

SetupStep askSelectionMode(Kit& kit, RunOptions& options) {
  for (;;) {
    kit.screen.clear();
    kit.prompt.showCentred(12, kSelectionQuestion);
    const std::string answer = kit.prompt.readItem();
    if (isKeyword(answer, "SEL")) {
      // The batch size is not asked and keeps its earlier value.
      options.selectionMode = "SEL";
      return SetupStep::SettleThenSummary;
    }
    if (isKeyword(answer, "BATCH")) {
      options.selectionMode = answer;
      if (!isPause(options.pauseMode)) showContinuousCaution(kit);
      return SetupStep::BatchSize;
    }
    kit.screen.beep();
  }
}

SetupStep askBatchSize(Kit& kit, RunOptions& options) {
  for (;;) {
    // Asked below whatever is on the screen, and again over it after a refusal.
    kit.prompt.showCentred(kBatchSizeRow, kBatchSizeQuestion);
    options.batchText = kit.prompt.readItem();
    options.batchSize = numberFromText(options.batchText);
    if (options.batchSize == 0) {
      kit.screen.beep();
      continue;
    }
    // A batch of one is selective printing.
    if (options.batchSize == 1) options.selectionMode = "SEL";
    return SetupStep::SettleThenSummary;
  }
}

}  // namespace kestran
