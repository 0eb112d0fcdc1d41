#pragma once
// How a run of letters or envelopes proceeds. Letters and envelopes share this one record.
#include <cstddef>
#include <string>

namespace kestran {

struct RunOptions {
  std::string pauseMode;      // "CONT"/"cont": continuous; "PAUSE"/"pause": pause for the user
  std::string selectionMode;  // "SEL": addressees chosen one by one; "BATCH"/"batch": in batches
  std::string batchText;      // the batch size as shown on the summaries
  float batchSize = 0;        // addressees per batch; any value but 0
};

// The letters or envelopes a batch of this size prints when the list holds them. A size that is not
// a whole number is never reached and the batch runs on through the list, a length not known here
// (0).
inline std::size_t batchLength(const RunOptions& options) {
  const float size = options.batchSize;
  if (!(size >= 1 && size < 1e9F) || size != static_cast<float>(static_cast<std::size_t>(size))) return 0;
  return static_cast<std::size_t>(size);
}

}  // namespace kestran
