#pragma once
// The letter run: heading dialog, announcement, printing of letters in the fixed run mode.
// Never returns: the program ends through the exit question or a fatal stop.
#include "console/kit.h"
#include "letters/letter_records.h"
#include "letters/letter_run_mode.h"
#include "mailing/list_memory.h"

namespace kestran {

[[noreturn]] void runLetters(Kit& kit, LetterRecords& records, const LetterRunMode& mode);
// The same with the given memory for the lookups; with none, every lookup reads from the top.
[[noreturn]] void runLetters(Kit& kit, LetterRecords& records, const LetterRunMode& mode,
                             LookupMemory* memory);

}  // namespace kestran
