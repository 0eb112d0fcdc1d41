#pragma once
// The heading of a letter: date, spacing, addressee and salutation, looked up in the mailing list,
// previewed and confirmed. Both entries end when the heading is confirmed, with the mailing list
// still open after the entry's salutation (or its terminator): the run control closes it.
#include "console/kit.h"
#include "letters/letter_records.h"
#include "letters/letter_run_mode.h"
#include "mailing/mailing_list.h"

namespace kestran {

// From the date question: the start of a run, and after a rejected heading.
void runFromDate(Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list);
// From the addressee question: the next addressee, or the first of the next batch; the date and
// the spacing stay as they are.
void runFromAddressee(Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list);

}  // namespace kestran
