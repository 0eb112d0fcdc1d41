#pragma once
// A mailing list written out as CSV, one row per entry, for a spreadsheet or a contact import.
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "files/io/output.h"

namespace kestran::files {

struct ExportResult {
  std::string csv;                 // UTF-8, CR LF row ends
  std::vector<std::string> notes;  // for standard error: an entry cut short by the end of the file
};

// The entries of the list the file system holds, read as a letter run reads them, in file order: a
// header row "number,line 1,...,line K,salutation", then the RET entry (numbered "RET") and the
// entries. The rows go to `out` as they are made, so that a list of millions of entries is written
// in memory that does not grow with it; the list is read twice, first for K. Returns the notes.
std::vector<std::string> exportCsv(FileSystem& list, const BytesSink& out);

// The same, the whole CSV in memory.
ExportResult exportCsv(FileSystem& list);

}  // namespace kestran::files
