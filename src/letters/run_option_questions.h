#pragma once
// The run option questions of the letter set-up chain, from page numbering to the batch size. Each
// asks until its answer is accepted, stores it, and returns where the full chain goes next.
#include "common/run_options.h"
#include "console/kit.h"
#include "letters/letter_settings.h"
#include "letters/setup_step.h"

namespace kestran {

SetupStep askPageNumbering(Kit& kit, LetterSettings& settings);
SetupStep askPauseMode(Kit& kit, const LetterSettings& settings, RunOptions& options);
// For batches the caution screen of continuous printing comes before the batch size question.
SetupStep askSelectionMode(Kit& kit, RunOptions& options);
SetupStep askBatchSize(Kit& kit, RunOptions& options);  // asked below what is on the screen

}  // namespace kestran
