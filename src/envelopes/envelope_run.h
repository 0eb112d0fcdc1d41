#pragma once
// The counters of the envelope run, kept for the whole run of the program.
#include "common/run_progress.h"

namespace kestran {

struct EnvelopeRun {
  float addresseeNumber = 0;
  float lineCount = 0;   // carried between passes: 0 at first and after CHANGE, 1 after printing
  float batchCount = 0;  // envelopes of the current batch
  RunProgress progress;  // for where to go on when the run is stopped
};

}  // namespace kestran
