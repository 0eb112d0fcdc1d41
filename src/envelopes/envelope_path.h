#pragma once
// The envelope path from "ENV" at the main menu: the five items, the summary and change editor,
// then the envelope run. Returns to the main menu on "NONE" at the addressee number question.
#include "console/kit.h"
#include "envelopes/envelope_records.h"

namespace kestran {

void runEnvelopePath(Kit& kit, EnvelopeRecords& records);

}  // namespace kestran
