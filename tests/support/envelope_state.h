#pragma once
// The records of the envelope path, zeroed as at program start, for envelope tests.
#include <string>

#include "common/run_options.h"
#include "envelopes/envelope_records.h"
#include "envelopes/envelope_run.h"
#include "envelopes/envelope_settings.h"

namespace kestran::testing {

struct EnvelopeState {
  std::string mailingListFile;
  EnvelopeSettings settings;
  RunOptions options;
  float changeItem = 0;
  EnvelopeRun run;
  EnvelopeRecords records{mailingListFile, settings, options, changeItem, run};
};

}  // namespace kestran::testing
