#pragma once
// The envelope options dialog: the five items (mailing list, envelope size, return address,
// continuous or pause, selective or batch), then the summary and its change editor.
#include "console/kit.h"
#include "envelopes/envelope_records.h"

namespace kestran {

// Runs all five items from item 1 with changeItem 0, then the summary and change editor; returns
// when "NONE" is answered at the change question.
void runEnvelopeDialog(Kit& kit, EnvelopeRecords& records);

// Asks the items from `first` on: each item leads to the next while changeItem is 0, and straight
// back to the summary when changeItem names it; item 5 always leads to the summary.
void askEnvelopeItems(Kit& kit, EnvelopeRecords& records, int first);

}  // namespace kestran
