#pragma once
// The letter path from "LET" at the main menu: the set-up chain from the mailing list file to the
// batch size, the page geometry, the summary with its change editor, the readiness question, and
// then the letter run. Never returns.
#include "console/kit.h"
#include "letters/letter_records.h"

namespace kestran {

[[noreturn]] void runLetterPath(Kit& kit, LetterRecords& records);

}  // namespace kestran
