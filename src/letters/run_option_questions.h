#pragma once
// The run option questions of the letter set-up chain, Q14 to Q17. Each asks until its answer is
// accepted, stores it, and returns where the full chain goes next.
#include "common/run_options.h"
#include "console/kit.h"
#include "letters/letter_settings.h"
#include "letters/setup_step.h"

namespace kestran {

SetupStep askPageNumbering(Kit& kit, LetterSettings& settings);                         // Q14
SetupStep askPauseMode(Kit& kit, const LetterSettings& settings, RunOptions& options);  // Q15
// Q16; for batches the caution screen of continuous printing comes before Q17.
SetupStep askSelectionMode(Kit& kit, RunOptions& options);
SetupStep askBatchSize(Kit& kit, RunOptions& options);  // Q17, asked below what is on the screen

}  // namespace kestran
