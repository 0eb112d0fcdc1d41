#include "letters/letter_run.h"

#include <stdexcept>

namespace kestran {

// Placeholder so the letter path links; it is replaced by the letter run itself.
void runLetters(Kit&, LetterRecords&, const LetterRunMode&) {
  throw std::logic_error("letter run not built yet");
}

}  // namespace kestran
