#pragma once
// The letter set-up chain as a small state machine, and the hub that joins it to the summary.
#include "console/kit.h"
#include "letters/letter_records.h"
#include "letters/setup_step.h"

namespace kestran {

// Where the chain goes after a question, given where the full chain would go (`chainNext`): the
// summary's item being asked again (`changeItem`) sends it back to the summary at fixed points.
SetupStep returnPoint(SetupStep asked, SetupStep chainNext, const LetterRecords& records);

// Asks from `from` until the chain reaches the summary; settles the page geometry on the way when
// the chain's own end or item 3's return point asks for it.
void runSetupChain(Kit& kit, LetterRecords& records, SetupStep from);

// The whole chain from the mailing list file with changeItem 0, then the summary and its change
// editor, until the user accepts the settings with NONE.
void askLetterSettings(Kit& kit, LetterRecords& records);

}  // namespace kestran
