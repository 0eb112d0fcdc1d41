#pragma once
// The counters of the letter being printed, kept for the whole run of the program.
#include "common/run_progress.h"

namespace kestran {

struct LetterRunState {
  float sheetLine = 0;  // sheet lines above the print head
  float topLine = 0;    // top margin of this page (plus the page-one lines on page 1)
  float pageNumber = 0;
  float letterLine = 0;  // letter-file lines put on paper in this letter
  bool keepTogether = false;
  float markerLine = 0;    // counted lines before the last marker line (pre-scan)
  float letterLength = 0;  // counted lines of the letter file (pre-scan)
  bool firstPageDone = false;
  float batchCount = 0;  // letters finished since the current batch began
  RunProgress progress;  // for where to go on when the run is stopped
};

}  // namespace kestran
