#pragma once
// The questions about the files and the paper, Q1 to Q13. Each asks until its answer is accepted,
// stores it, and returns where the full chain goes next; the summary's return points are the
// caller's business.
#include "console/kit.h"
#include "letters/letter_settings.h"
#include "letters/setup_step.h"

namespace kestran {

SetupStep askMailingListFile(Kit& kit, LetterSettings& settings);      // Q1
SetupStep askLetterFile(Kit& kit, LetterSettings& settings);           // Q2
SetupStep askReloadingPaper(Kit& kit, LetterSettings& settings);       // Q3
SetupStep askIndexNumber(Kit& kit, LetterSettings& settings);          // Q4
SetupStep askStandardLetterPaper(Kit& kit, LetterSettings& settings);  // Q5
SetupStep askStandardLegalPaper(Kit& kit, LetterSettings& settings);   // Q6
SetupStep askPaperSize(Kit& kit, LetterSettings& settings);            // Q7
SetupStep askLineSpacing(Kit& kit, LetterSettings& settings);          // Q8
SetupStep askLineSpaces(Kit& kit, LetterSettings& settings);           // Q9
SetupStep askMarginKind(Kit& kit, LetterSettings& settings);           // Q10
SetupStep askTopMargin(Kit& kit, LetterSettings& settings);            // Q11
SetupStep askBottomMargin(Kit& kit, LetterSettings& settings);         // Q12
SetupStep askPageOneExtra(Kit& kit, LetterSettings& settings);         // Q13

// The paper questions entered without the standard paper questions (an index above 5): an answer
// "Y" left from an earlier pass must not make the margins standard below the index number, so it
// is cleared. Returns Q7.
SetupStep skipStandardPaperQuestions(LetterSettings& settings);

}  // namespace kestran
