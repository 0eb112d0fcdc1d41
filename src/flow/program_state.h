#pragma once
// All state of the program: created zeroed at start, never reset, kept until the end.
#include "common/run_options.h"
#include "envelopes/envelope_run.h"
#include "envelopes/envelope_settings.h"
#include "letters/letter_heading.h"
#include "letters/letter_run_state.h"
#include "letters/letter_settings.h"

namespace kestran {

struct ProgramState {
  LetterSettings letters;
  RunOptions runOptions;
  float changeItem = 0;
  LetterHeading heading;
  LetterRunState letterRun;
  EnvelopeSettings envelopes;
  EnvelopeRun envelopeRun;
};

}  // namespace kestran
