#pragma once
// The page length and the standard margins, settled from the answers before the summary is shown.
#include "letters/letter_settings.h"

namespace kestran {

void settlePageGeometry(LetterSettings& settings);

}  // namespace kestran
