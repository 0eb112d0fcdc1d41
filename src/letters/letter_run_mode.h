#pragma once
// The run mode fixed when the letter settings are accepted.

namespace kestran {

struct LetterRunMode {
  bool pause = false;  // "PAUSE"/"pause": question between pages
  bool batch = false;  // "BATCH"/"batch": addressees taken in batches in list order
};

}  // namespace kestran
