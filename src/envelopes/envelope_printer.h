#pragma once
// One envelope, drawn on the screen as a preview and then printed. Each pass opens the mailing list,
// reads it from the top (the return address entry, then the line carrying the addressee number and
// the addressee lines after it) and closes it again.
#include <string>

#include "console/kit.h"
#include "envelopes/envelope_run.h"
#include "envelopes/envelope_settings.h"

namespace kestran {

// Clears the screen and draws the envelope for run.addresseeNumber, counting on from run.lineCount;
// ends with the cursor on the row after five empty rows.
void previewEnvelope(Kit& kit, const std::string& mailingListFile, const EnvelopeSettings& settings,
                     EnvelopeRun& run);

// Prints the envelope for run.addresseeNumber, counting on from run.lineCount (1 for a new envelope).
void printEnvelope(Kit& kit, const std::string& mailingListFile, const EnvelopeSettings& settings,
                   EnvelopeRun& run);

}  // namespace kestran
