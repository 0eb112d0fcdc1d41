#pragma once
// The envelope run: the addressee number question, then for each envelope the preview, the
// confirmation where the run options call for it, the printing pass and the step to the next
// addressee, one by one or in batches of consecutive numbers.
#include "console/kit.h"
#include "envelopes/envelope_records.h"
#include "mailing/list_memory.h"

namespace kestran {

// Starts a run (batchCount 0). Returns when "NONE" is answered at the addressee number question;
// "EXIT" at the exit-or-change question ends the program.
void runEnvelopes(Kit& kit, EnvelopeRecords& records);
// The same with the given memory for the lookups; with none, every lookup reads from the top.
void runEnvelopes(Kit& kit, EnvelopeRecords& records, ListMemory* memory);

}  // namespace kestran
