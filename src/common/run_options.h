#pragma once
// How a run of letters or envelopes proceeds. Letters and envelopes share this one record.
#include <string>

namespace kestran {

struct RunOptions {
  std::string pauseMode;      // "CONT"/"cont": continuous; "PAUSE"/"pause": pause for the user
  std::string selectionMode;  // "SEL": addressees chosen one by one; "BATCH"/"batch": in batches
  std::string batchText;      // the batch size as shown on the summaries
  float batchSize = 0;        // addressees per batch; any value but 0
};

}  // namespace kestran
