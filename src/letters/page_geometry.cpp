/*
 * Fills in the page length and margins that follow from standard answers, and leaves typed values
 * alone where the answers are nonstandard.
 */
#include "letters/page_geometry.h"

#include "console/keywords.h"

namespace kestran {
namespace {

// At 6 lines per inch, an 11-inch letter sheet has 66 lines and a 14-inch legal sheet 84.
constexpr float kLetterLines = 66;
constexpr float kLegalLines = 84;
constexpr float kStandardMargin = 5;

}  // namespace

void settlePageGeometry(LetterSettings& settings) {
  // Nonstandard spacing and nonstandard paper keep the count typed for the sheet.
  const bool standardSpacing = !(isNo(settings.spacingAnswer));
  if (standardSpacing) {
    if (isKeyword(settings.paperSize, "LETTER")) settings.pageLength = kLetterLines;
    if (isKeyword(settings.paperSize, "LEGAL")) settings.pageLength = kLegalLines;
  }

  const bool standardMargins = isYes(settings.standardAnswer) || isKeyword(settings.marginsWord, "STD");
  if (standardMargins) {
    // Text and number change together, because acceptSettings reads the top margin from its text
    // again.
    settings.topMarginText = "5";
    settings.topMargin = kStandardMargin;
    settings.bottomMarginText = "5";
    settings.bottomMargin = kStandardMargin;
  }
}

}  // namespace kestran
