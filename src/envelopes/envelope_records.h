#pragma once
// The records the envelope path reads and writes, held by the program for its whole run.
#include <string>

#include "common/run_options.h"
#include "envelopes/envelope_run.h"
#include "envelopes/envelope_settings.h"

namespace kestran {

struct EnvelopeRecords {
  std::string& mailingListFile;  // shared with the letters
  EnvelopeSettings& settings;
  RunOptions& options;
  float& changeItem;
  EnvelopeRun& run;
};

}  // namespace kestran
