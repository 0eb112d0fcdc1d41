#pragma once
// The lines of an address fitted to what reads them: the program splits a line of 255 characters or
// more and reads the rest as a line of its own, a #10 envelope has room for 44 characters a line,
// and a #6 envelope for 11 lines (a #10 for 13).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/import/csv_import.h"
#include "files/import/list_text.h"

namespace kestran::files {

// The lines of a text split at its line breaks (CR LF, CR or LF).
std::vector<std::string_view> linesOf(std::string_view text);

// The characters of a UTF-8 line, as the printer counts them once they are in code page 437.
std::size_t characters(std::string_view line);

// Breaks each line that would be written in 255 characters or more, at a blank where one leaves a
// first piece short enough, else where it must, so that the program reads every piece as the line
// it is; notes each line so broken.
void breakLinesTooLongToRead(std::vector<std::string>& lines, ListText& text);

// The salutation cut to what the program reads as one line, with a note when it is cut.
std::string salutationShortEnoughToRead(std::string salutation, ListText& text);

// Breaks a line too long for the envelope of the options (a #10 unless --envelope names another) at
// a blank; notes what cannot be mended, and an address taller than the envelopes. A list that
// kestran-files export wrote keeps its lines as they stood (`mend` false): only the notes are given.
void fitLinesToEnvelope(std::vector<std::string>& lines, ListText& text, const ImportOptions& options,
                        bool mend = true);

}  // namespace kestran::files
