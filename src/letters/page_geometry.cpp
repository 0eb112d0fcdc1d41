#include "letters/page_geometry.h"

namespace kestran {
namespace {

constexpr float kLetterLines = 66;
constexpr float kLegalLines = 84;
constexpr float kStandardMargin = 5;

}  // namespace

void settlePageGeometry(LetterSettings& settings) {
  // Nonstandard spacing and nonstandard paper keep the count typed for the sheet.
  const bool standardSpacing = !(settings.spacingAnswer == "N" || settings.spacingAnswer == "n");
  if (standardSpacing) {
    if (settings.paperSize == "LETTER" || settings.paperSize == "letter") settings.pageLength = kLetterLines;
    if (settings.paperSize == "LEGAL" || settings.paperSize == "legal") settings.pageLength = kLegalLines;
  }

  const bool standardMargins = settings.standardAnswer == "Y" || settings.standardAnswer == "y" ||
                               settings.marginsWord == "STD" || settings.marginsWord == "std";
  if (standardMargins) {
    settings.topMarginText = "5";
    settings.topMargin = kStandardMargin;
    settings.bottomMarginText = "5";
    settings.bottomMargin = kStandardMargin;
  }
}

}  // namespace kestran
