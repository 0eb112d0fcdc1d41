#pragma once
// One printed letter: the top fill, the date, the address block and salutation from the mailing
// list, then the letter file's lines broken into pages by counting printed lines, with the page
// number, the bottom fill and the keep-together rule for the closing. No form feed is ever sent.
#include "console/kit.h"
#include "console/remembered_file.h"
#include "letters/letter_records.h"
#include "letters/letter_run_mode.h"
#include "mailing/mailing_list.h"

namespace kestran {

class Printer;

// Prints the letter for the first entry above the heading's search limit and returns when its last
// page is finished, with the search limit moved to that entry's number. May end the program at the
// question between pages or on a fatal fault.
// With `letterFile`, the letter file's bytes are kept between the letters while it is unchanged.
void printLetter(Kit& kit, LetterRecords& records, const LetterRunMode& mode, MailingList& list,
                 RememberedFile* letterFile = nullptr);

// Counts the lines above the print head of a new page and prints its top blank lines.
void startPage(Printer& printer, LetterRunState& state, const LetterSettings& settings);
// Finishes the page: fill, page number when pages are numbered, bottom fill.
void endPage(Printer& printer, LetterRunState& state, const LetterSettings& settings);
// Reads the letter file once to find where its closing begins and how long it is.
void scanLetterFile(FileSystem& files, LetterRunState& state, const LetterSettings& settings,
                    RememberedFile* letterFile = nullptr);

}  // namespace kestran
