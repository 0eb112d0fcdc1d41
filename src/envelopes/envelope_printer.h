#pragma once
// One envelope, drawn on the screen as a preview and then printed. Each pass opens the mailing list,
// finds what reading it from the top finds (the return address entry, then the line carrying the
// addressee number and the addressee lines after it) and closes it again.
#include <string>

#include "console/kit.h"
#include "envelopes/envelope_run.h"
#include "envelopes/envelope_settings.h"

namespace kestran {

class ListMemory;

// Clears the screen and draws the envelope for run.addresseeNumber, counting on from run.lineCount;
// ends with the cursor on the row after five empty rows.
// With a memory, the lookups go straight to what earlier ones learned of the unchanged list.
void previewEnvelope(Kit& kit, const std::string& mailingListFile, const EnvelopeSettings& settings,
                     EnvelopeRun& run, ListMemory* memory = nullptr);

// Prints the envelope for run.addresseeNumber, counting on from run.lineCount (1 for a new envelope).
void printEnvelope(Kit& kit, const std::string& mailingListFile, const EnvelopeSettings& settings,
                   EnvelopeRun& run, ListMemory* memory = nullptr);

}  // namespace kestran
