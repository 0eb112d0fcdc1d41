/*
 * Settles the envelope options first, then runs the envelopes with the same records.
 */
#include "envelopes/envelope_path.h"

#include "envelopes/envelope_dialog.h"
#include "envelopes/envelope_run_control.h"

namespace kestran {

void runEnvelopePath(Kit& kit, EnvelopeRecords& records) {
  runEnvelopeDialog(kit, records);
  runEnvelopes(kit, records);
}

}  // namespace kestran
