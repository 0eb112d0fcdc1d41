#pragma once
// The questions about the files and the paper, from the mailing list file to the extra lines on
// page one. Each asks until its answer is accepted, stores it, and returns where the full chain
// goes next; the summary's return points are the caller's business.
#include "console/kit.h"
#include "letters/letter_settings.h"
#include "letters/setup_step.h"

namespace kestran {

SetupStep askMailingListFile(Kit& kit, LetterSettings& settings);
SetupStep askLetterFile(Kit& kit, LetterSettings& settings);
SetupStep askReloadingPaper(Kit& kit, LetterSettings& settings);
SetupStep askIndexNumber(Kit& kit, LetterSettings& settings);
SetupStep askStandardLetterPaper(Kit& kit, LetterSettings& settings);
SetupStep askStandardLegalPaper(Kit& kit, LetterSettings& settings);
SetupStep askPaperSize(Kit& kit, LetterSettings& settings);
SetupStep askLineSpacing(Kit& kit, LetterSettings& settings);
SetupStep askLineSpaces(Kit& kit, LetterSettings& settings);
SetupStep askMarginKind(Kit& kit, LetterSettings& settings);
SetupStep askTopMargin(Kit& kit, LetterSettings& settings);
SetupStep askBottomMargin(Kit& kit, LetterSettings& settings);
SetupStep askPageOneExtra(Kit& kit, LetterSettings& settings);

// The paper questions entered without the standard paper questions (an index above 5): an answer
// "Y" left from an earlier pass must not make the margins standard below the index number, so it
// is cleared. Returns PaperSize.
SetupStep skipStandardPaperQuestions(LetterSettings& settings);

}  // namespace kestran
