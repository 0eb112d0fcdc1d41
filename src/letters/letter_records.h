#pragma once
// The records the letter path reads and writes, held by the program for its whole run.
#include "common/run_options.h"
#include "letters/letter_heading.h"
#include "letters/letter_run_state.h"
#include "letters/letter_settings.h"

namespace kestran {

struct LetterRecords {
  LetterSettings& settings;
  RunOptions& options;
  float& changeItem;  // the summary item being asked again, 0 for the whole chain
  LetterHeading& heading;
  LetterRunState& runState;
};

}  // namespace kestran
