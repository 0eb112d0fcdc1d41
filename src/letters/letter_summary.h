#pragma once
// The summary of the letter settings, its change question, and what follows when the settings are
// accepted: the run mode and the readiness question.
#include <string>
#include <vector>

#include "common/run_options.h"
#include "console/kit.h"
#include "letters/letter_records.h"
#include "letters/letter_run_mode.h"
#include "letters/letter_settings.h"
#include "letters/setup_step.h"

namespace kestran {

// The lines shown from row 6, each beginning with 17 blanks.
std::vector<std::string> summaryLines(const LetterSettings& settings, const RunOptions& options);

enum class SummaryChoice {
  All,   // ask the whole chain again
  None,  // accept the settings
  Item,  // ask one item again; its number is in changeItem
};

// Shows the summary and asks the change question until it gets ALL, NONE or an item 1 to 8.
SummaryChoice showSummary(Kit& kit, LetterRecords& records);

// The first question of an item of the summary (1 to 8).
SetupStep itemEntryQuestion(float item, LetterSettings& settings);

// Fixes the run mode from the run options and sets the numbers of the page-one lines and the top
// margin from their texts.
LetterRunMode acceptSettings(LetterSettings& settings, const RunOptions& options);

// "ARE YOU READY TO PRINT LETTERS AND IS THE PRINTER READY?" until it is answered Y or y; N or n
// leads to the exit question first.
void askReadiness(Kit& kit);

}  // namespace kestran
