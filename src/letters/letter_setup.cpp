#include "letters/letter_setup.h"

#include "letters/letter_run.h"
#include "letters/letter_summary.h"
#include "letters/setup_chain.h"

namespace kestran {

void runLetterPath(Kit& kit, LetterRecords& records) {
  askLetterSettings(kit, records);
  // Once NONE is answered there is no way back to the summary.
  const LetterRunMode mode = acceptSettings(records.settings, records.options);
  askReadiness(kit);
  runLetters(kit, records, mode);
}

}  // namespace kestran
